#!/usr/bin/env bash
# Renders every picture of GFX/ into PNG contact sheets, magenta (the mask colour) shown as a
# checkerboard so that transparent parts are plain to see, each picture named below it.
# Usage: contact-sheet.sh GFX_DIR OUT_DIR
set -euo pipefail
gfx="$1" out="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for f in "$gfx"/*.tga; do
  name="$(basename "$f" .tga)"
  # -auto-orient honours the TGA's origin flag; masked pixels show the checkerboard behind the
  # picture, while the names stay on the sheet's dark ground where they can be read.
  convert "$f" -auto-orient -fill none -fuzz 0 -transparent magenta \
    \( +clone -tile pattern:checkerboard -draw "color 0,0 reset" \) +swap -composite "$tmp/$name.png"
done
# Each picture gets its name below it before the pictures are tiled (montage's own labels land on
# the wrong row when the pictures differ in height). ImageMagick's default font (Helvetica) is not
# installed with it, so the names use DejaVu Sans.
sheet() { # OUTPUT TILE_GEOMETRY POINTSIZE NAMES...
  local output="$1" tile="$2" size="$3"
  shift 3
  local files=() n
  for n in "$@"; do
    convert "$tmp/$n.png" -background '#3a3230' -font DejaVu-Sans -pointsize "$size" -fill '#f0e0c0' \
      label:"$n" -gravity center -append "$tmp/named-$n.png"
    files+=("$tmp/named-$n.png")
  done
  montage -background '#3a3230' "${files[@]}" -tile "$tile" -geometry +6+6 "$out/$output"
}
sheet contact-sheet-units.png 7x 11 \
  militia1 warrior1 scout1 cataphract1 knight1 catapult1 trebuchet1 \
  militia2 warrior2 scout2 cataphract2 knight2 catapult2 trebuchet2 \
  rahmen cross cursor lifebar lifebarBig
sheet contact-sheet-buttons.png 4x 11 \
  play helpmenu credits exit yes1 yes2 no1 no2 ok1 ok2 cancel1 cancel2 nocancel park1 park2 nopark \
  movebutton1 movebutton2 nomovebutton attackbutton1 attackbutton2 noattackbutton \
  capture1 capture2 nocapture endround1 endround2 noendround buy1 buy2 nobuy help1 help2 \
  mainmenu1 mainmenu2
sheet contact-sheet-screens.png 3x 22 background logo title menu helppage1 helppage2 creditspage box \
  mapSelect buyUnit info
# Half size in 256 colours keeps the file small enough to commit; the full pictures are in GFX/.
convert "$out/contact-sheet-screens.png" -resize 50% -quantize Lab -dither FloydSteinberg -colors 256 "PNG8:$out/contact-sheet-screens.png"
# The tile strip, enlarged, with each code's number under its tile.
convert "$tmp/tiles.png" -filter point -resize 200% "$tmp/tiles2.png"
labels=()
for c in $(seq 0 24); do labels+=(-draw "text $((c * 80 + 30)),95 '$c'"); done
convert "$tmp/tiles2.png" -background '#3a3230' -gravity north -extent 2000x104 -gravity northwest \
  -font DejaVu-Sans -fill '#f0e0c0' -pointsize 13 "${labels[@]}" "$out/contact-sheet-tiles.png"
