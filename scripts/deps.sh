#!/usr/bin/env bash
# Installs the Debian packages Dravik needs to build, run and test, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  liballegro4-dev          # the game library, its dat and pat2dat tools
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev # fuzzing and sanitizers
  valgrind
  # End-to-end tests under a virtual display: Xvfb; xdotool; x11-utils for xwininfo and for
  # xmessage, the window of the game's fatal messages; imagemagick for import, convert, compare,
  # identify and montage. Installed without recommended packages, ImageMagick has no default
  # font: every text it draws names DejaVu Sans.
  xvfb xdotool x11-utils imagemagick
  fonts-dejavu-core        # rasterised into the game's font; the names on the contact sheets
  libfreetype-dev          # the asset builder rasterises the fonts with it
  libenet-dev              # a war between two machines: reliable ordered messages over UDP
  freepats                 # instrument patches for the music
  sox                      # checks that sound was made
  python3                  # small helpers of the end-to-end tests
  desktop-file-utils       # the install test validates the desktop entry
  man-db groff-base        # the install test formats the manual pages with their warnings on
  # The install test asks the desktop what a record and a turn file are, and what opens them:
  # update-mime-database makes the staged file types known, xdg-mime asks, and on a GNOME desktop
  # it asks gio, which reads the types as the file managers do.
  shared-mime-info xdg-utils libglib2.0-bin
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
