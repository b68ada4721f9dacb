#!/usr/bin/env bash
# Speed of the map editor under Xvfb on the largest map, Kingdoms (127 x 127): the fairness meter
# runs its wars while the pointer paints with the 3 x 3 brush and the view scrolls, and the frame
# rate the editor shows (F) is read off screenshots taken while the meter's bar is still on the
# panel. Prints the figures. The aim is the game clock's 36 frames a second; the bound leaves a
# frame or two to a busy shared machine. A frame rate read while nothing was painted or scrolled
# would be a figure of an idle editor: the map must show changes not saved by the first reading,
# and the view must have moved on between the first two.
source "$(dirname "$0")/lib/common.sh"

tools="$RUN_DIR/../bench"
min_fps=${MIN_EDITOR_FPS:-34}
in_editor() { pixel_near "$1" 5 440 99,36,16 && pixel_near "$1" 5 441 99,36,16; }
meter_running() { has_colour "$1" 200x12+404+524 156,103,0; }
# Where the view is: the top left corner of its white frame on the overview (a pixel a tile on
# Kingdoms), as "X Y".
view_at() {
  convert "$1" -crop 128x132+18+448 +repage -fill black +opaque "rgb(255,255,255)" -trim \
    -format '%[fx:page.x] %[fx:page.y]\n' info:
}
# The panel's line with the map's name, which ends in a star while the map has changes not saved.
name_line() { convert "$1" -crop 200x16+404+561 +repage -format '%#' info:; }

game_folder
start_game --edit maps/Kingdoms.zem
shot_when 01-editor in_editor >/dev/null
press f
click 206 464 # the palette's forest
click 288 527 # the 3 x 3 brush
press r       # the fairness meter: ten wars on Kingdoms
before=$(shot_when 02-meter-running meter_running)
read -r x0 y0 < <(view_at "$before")

# Strokes back and forth across the view while the view scrolls right and down, until stopped.
xdotool mousemove --window "$WID" 100 100
(
  while :; do
    xdotool mousedown 1
    for x in 100 200 300 400 500 600 700 600 500 400 300 200; do
      xdotool mousemove --window "$WID" "$x" $((80 + x / 4))
      sleep 0.05
    done
    xdotool mouseup 1
  done
) &
painter=$!
trap 'kill "$painter" 2>/dev/null || true; cleanup' EXIT # a failure below stops the strokes too
xdotool keydown Right keydown Down
sleep 2.5 # a whole second's sample of the frame rate while painting

fps=1000
samples=0
for i in 1 2 3 4; do
  file=$(shot "03-painting-$i")
  meter_running "$file" || break
  convert "$file" -type TrueColor "BMP3:$SCRATCH/frame.bmp"
  seen=$("$tools/readfps" "$SCRATCH/frame.bmp" font.dat 620 561) || fail "no frame-rate line on $(basename "$file")"
  [ "$seen" -lt "$fps" ] && fps=$seen
  samples=$((samples + 1))
  # What the editor did while this sample was read: the first must show the painted map, and the
  # view must have moved right and down since the meter started, and again by the second.
  read -r x y < <(view_at "$file")
  [ "$samples" -eq 1 ] && [ "$(name_line "$file")" = "$(name_line "$before")" ] &&
    fail "nothing was painted while the frame rate was read ($(basename "$file") names the map as before)"
  [ "$samples" -le 2 ] && { [ "$x" -gt "$x0" ] && [ "$y" -gt "$y0" ] ||
    fail "the view did not scroll while the frame rate was read (at $x0,$y0, then $x,$y on $(basename "$file"))"; }
  x0=$x y0=$y
  sleep 1.1
done
kill "$painter"
wait "$painter" 2>/dev/null || true
xdotool mouseup 1 keyup Right keyup Down
[ "$samples" -ge 2 ] || fail "the meter ended before the frame rate was read twice while it ran"
printf 'frames a second while painting Kingdoms with the fairness meter running: %d (%d samples; aim 36, bound %s)\n' \
  "$fps" "$samples" "$min_fps"
[ "$fps" -ge "$min_fps" ] || fail "the editor drew $fps frames a second"
changed=$(shot 04-after)
in_editor "$changed" || fail "the editor is gone"
