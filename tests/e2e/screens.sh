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

# Waits for the screen, then checks it is a picture.
see() {
  local file
  file=$(shot_when "$@")
  drawn "$file"
}

game_folder
start_game
see 01-logo on_logo
press space
see 02-title on_title
press space
see 03-menu on_menu
click 400 225
see 04-help-page-1 on_help_page_1
press space
see 05-help-page-2 on_help_page_2
press space
shot_when menu-after-help on_menu >/dev/null
click 400 375
see 06-credits on_credits
press space
shot_when menu-after-credits on_menu >/dev/null
click 400 525
see 07-quit-question on_empty_box
press Return
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"

# The setup screen and a match on the smallest map, which fits the screen without scrolling.
map="$SOURCE_DIR/assets/maps/MicroZem.txt"
start_game maps/MicroZem.zem
see 08-setup on_setup
press Return
see 09-match in_match
# Red's barracks, from the text map (first line: width height; then one letter per tile).
# The buy dialog and the notice are reached through that barracks, clicked where it shows: the map
# must fit the screen unscrolled and hold one. A map that no longer does fails here, rather than the
# test passing without those screens.
read -r width height < <(head -n1 "$map")
barracks="$(awk 'NR > 1 { i = index($0, "a"); if (i) { print i - 1, NR - 2; exit } }' "$map")"
[ "$width" -le 20 ] && [ "$height" -le 11 ] ||
  fail "MicroZem is $width x $height, more than one screen: its barracks cannot be clicked where the text map puts it"
[ -n "$barracks" ] || fail "MicroZem has no red barracks (a): no buy dialog to visit"
read -r bx by <<<"$barracks"
click $((bx * 40 + 20)) $((by * 40 + 20))
# The barracks is chosen: the action column offers Buy.
see 10-match-on-barracks shows 370 450 GFX/buy1.tga
press Return
shot_when buy-dialog on_buy_dialog >/dev/null
# 5 chooses the Knight, shown large in the middle of the dialog.
read -r kx ky knight <<<"$(ink GFX/knight1.tga 10)"
press 5
see 11-buy-dialog pixel_near $((380 + kx)) $((280 + ky)) "$knight" 8
press Return # a knight costs more than the first payment
see 12-not-enough-money on_notice
press Return
shot_when buy-dialog-again on_buy_dialog >/dev/null
press 1 Return
# The Militia stands on the barracks; chosen, it shows its buttons, greyed on the day it was bought.
shot_when bought not on_buy_dialog >/dev/null
click $((bx * 40 + 20)) $((by * 40 + 20))
see 13-match-unit-selected shows 370 450 GFX/nomovebutton.tga
press r
# "Player2's turn" in blue in the player column.
see 14-match-blue-turn has_colour 150x18+255+455 0,0,200
press Escape
shot_when back-to-menu-question on_question >/dev/null
press Return
see 15-statistics on_statistics
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the match"

# The screens at a third of their size, in true colour: ImageMagick 6 quantises a montage in the
# colour space asked for (Lab) and writes those values as if they were RGB, which paints every screen
# pink and purple. The 256 colours are chosen afterwards, on the finished sheet.
montage -font DejaVu-Sans -background '#3a3230' -fill '#f0e0c0' -pointsize 14 -label '%t' "$ARTIFACTS"/[0-9]*.png \
  -tile 4x -geometry 300x225+4+4 "$SCRATCH/sheet.png"
convert "$SCRATCH/sheet.png" -quantize Lab -dither FloydSteinberg -colors 256 "PNG8:$ARTIFACTS/contact-sheet-screens-in-game.png"
"$SOURCE_DIR/tools/contact-sheet.sh" "$RUN_DIR/GFX" "$ARTIFACTS/pictures"
echo "every screen drawn; contact sheets in $ARTIFACTS"
