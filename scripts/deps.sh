#!/usr/bin/env bash
# Installs the Debian packages Dravik needs to build, run and test, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  liballegro4-dev          # the game library, its dat and pat2dat tools
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev # fuzzing and sanitizers
  valgrind
  xvfb xdotool x11-utils imagemagick   # end-to-end tests under a virtual display
  fonts-dejavu-core        # rasterised into the game's font
  libfreetype-dev          # the asset builder rasterises the fonts with it
  freepats                 # instrument patches for the music
  sox                      # checks that sound was made
  python3                  # small helpers of the end-to-end tests
  desktop-file-utils       # the install test validates the desktop entry
  man-db groff-base        # the install test formats the manual pages with their warnings on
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
