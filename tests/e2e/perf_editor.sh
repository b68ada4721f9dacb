#!/usr/bin/env bash
# Speed of the map editor under Xvfb on the largest map, Kingdoms (127 x 127): the fairness meter
# runs its wars while the pointer paints with the 3 x 3 brush and the view scrolls, and the frame
# rate the editor shows (F) is read off screenshots taken while the meter's bar is still on the
# panel. Prints the figures. The aim is the game clock's 36 frames a second; the bound leaves a
# frame or two to a busy shared machine.
source "$(dirname "$0")/lib/common.sh"

tools="$RUN_DIR/../bench"
min_fps=${MIN_EDITOR_FPS:-34}
in_editor() { pixel_near "$1" 5 440 99,36,16 && pixel_near "$1" 5 441 99,36,16; }
meter_running() { has_colour "$1" 200x12+404+524 156,103,0; }

game_folder
start_game --edit maps/Kingdoms.zem
shot_when 01-editor in_editor >/dev/null
press f
click 206 464 # the palette's forest
click 288 527 # the 3 x 3 brush
press r       # the fairness meter: ten wars on Kingdoms
shot_when 02-meter-running meter_running >/dev/null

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
