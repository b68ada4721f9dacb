#!/usr/bin/env bash
# Visits every screen of the game once (logo, title, menu, help, credits, quit box, setup, match,
# buy dialog, a notice, the statistics) and puts the screenshots side by side in a contact sheet,
# together with contact sheets of every picture file, for a person to look at.
source "$(dirname "$0")/lib/common.sh"

# A screenshot that is not (almost) one flat colour: the screen really drew a picture.
drawn() {
  local file="$1" deviation
  deviation="$(convert "$file" -colorspace gray -format '%[fx:standard_deviation]' info:)"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.03) }' || fail "$(basename "$file") is nearly blank"
}

game_folder
start_game
sleep 1
drawn "$(shot 01-logo)"
press space
sleep 1
drawn "$(shot 02-title)"
press space
sleep 1
drawn "$(shot 03-menu)"
click 400 225
sleep 1
drawn "$(shot 04-help-page-1)"
press space
sleep 1.5
drawn "$(shot 05-help-page-2)"
press space
sleep 1
click 400 375
sleep 1
drawn "$(shot 06-credits)"
press space
sleep 1
click 400 525
sleep 0.5
drawn "$(shot 07-quit-question)"
press Return
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"

# The setup screen and a match on the smallest map, which fits the screen without scrolling.
map="$SOURCE_DIR/assets/maps/MicroZem.txt"
start_game maps/MicroZem.zem
sleep 1
drawn "$(shot 08-setup)"
press Return
sleep 1.5
drawn "$(shot 09-match)"
# Red's barracks, from the text map (first line: width height; then one letter per tile).
read -r width height < <(head -n1 "$map")
barracks="$(awk 'NR > 1 { i = index($0, "a"); if (i) { print i - 1, NR - 2; exit } }' "$map")"
if [ "$width" -le 20 ] && [ "$height" -le 11 ] && [ -n "$barracks" ]; then
  read -r bx by <<<"$barracks"
  click $((bx * 40 + 20)) $((by * 40 + 20))
  sleep 0.3
  drawn "$(shot 10-match-on-barracks)"
  press Return
  sleep 1
  press 5
  sleep 0.3
  drawn "$(shot 11-buy-dialog)"
  press Return # a knight costs more than the first payment
  sleep 0.5
  drawn "$(shot 12-not-enough-money)"
  press Return
  sleep 0.3
  press 1 Return
  sleep 1
  click $((bx * 40 + 20)) $((by * 40 + 20))
  sleep 0.5
  drawn "$(shot 13-match-unit-selected)"
fi
press r
sleep 1
drawn "$(shot 14-match-blue-turn)"
press Escape
sleep 0.5
press Return
sleep 1.5
drawn "$(shot 15-statistics)"
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the match"

montage -background '#3a3230' -fill '#f0e0c0' -pointsize 14 -label '%t' "$ARTIFACTS"/[0-9]*.png \
  -tile 4x -geometry 300x225+4+4 -quantize Lab -dither FloydSteinberg -colors 256 "PNG8:$ARTIFACTS/contact-sheet-screens-in-game.png"
"$SOURCE_DIR/tools/contact-sheet.sh" "$RUN_DIR/GFX" "$ARTIFACTS/pictures"
echo "every screen drawn; contact sheets in $ARTIFACTS"
