#!/usr/bin/env bash
# The marks on the map, the fight preview and the war charts in the real game: a moving Knight's
# reach, a Trebuchet's range with the enemy it can hit, the preview before and during the attack
# question, then the statistics screen's second page. Every step waits for what it needs to see.
source "$(dirname "$0")/lib/common.sh"

tile() { echo $(($1 * 40 + 20)) $(($2 * 40 + 20)); }
# Keys and clicks held long enough for a game that is short of processor time.
hold() {
  local k
  for k in "$@"; do
    xdotool keydown "$k"
    sleep 0.3
    xdotool keyup "$k"
    sleep 0.2
  done
}
tap_tile() {
  read -r x y <<<"$(tile "$1" "$2")"
  point "$x" "$y"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.2
}
point_at_tile() {
  read -r x y <<<"$(tile "$1" "$2")"
  point "$x" "$y"
}
# A free unit of the player to move on an empty tile: Alt, AltGr and F3 (Knight) or F4 (Trebuchet).
free_unit() {
  tap_tile "$2" "$3"
  xdotool keydown alt+ISO_Level3_Shift+"$1"
  sleep 0.3
  xdotool keyup alt+ISO_Level3_Shift+"$1"
  sleep 0.2
  wait_for "a unit on $2/$3" selected
}

# Takes screenshots until the condition holds for one, at most for 20 s; the last one is NAME.
# A condition is a function of the screenshot's path.
wait_for() {
  local what="$1" condition="$2" name="${3:-waiting}" file
  for _ in $(seq 80); do
    file=$(shot "$name")
    if "$condition" "$file"; then
      LAST="$file"
      return 0
    fi
    sleep 0.25
  done
  fail "no $what within 20 s (last screen: $file)"
}

GOLD=156,103,0
BROWN=99,36,16
RED=255,50,50
BLUE=0,0,200
REACH_EDGE=255,214,64
RANGE_EDGE=200,30,20
TARGET=255,40,20

selected() { has_colour "$1" 100x14+140+460 $BROWN; }
nothing_selected() { ! selected "$1"; }
moving() { has_colour "$1" 800x440+0+0 $REACH_EDGE; }
browsing() { ! moving "$1" && ! has_colour "$1" 800x440+0+0 $RANGE_EDGE; }
picking() { has_colour "$1" 800x440+0+0 $RANGE_EDGE; }
preview() { has_colour "$1" 110x14+374+524 $GOLD; }
question() { [ "$(pixel "$1" 10 10)" = "0,0,0" ] && [ "$(pixel "$1" 400 300)" != "0,0,0" ]; }
statistics() { has_colour "$1" 400x20+200+80 $BLUE || has_colour "$1" 400x20+200+80 $RED; }
drawn() { [ "$(pixel "$1" 400 300)" != "0,0,0" ]; }
charts() { has_colour "$1" 200x16+300+40 $GOLD && has_colour "$1" 600x110+150+100 $RED; }
# The statistics pages draw no pointer: the figures compared are taken once they have settled.
settled_statistics() { settled "$1" statistics; }

game_folder
cp "$SOURCE_DIR/tests/fixtures/war.txt" maps/war.txt
./mapc maps/war.txt >/dev/null
start_game maps/war.zem
wait_for "setup screen" drawn
hold Return # income 1000, every kind, no day limit
wait_for "red's first turn" red_turn

# Day 1: a red Knight on the road and a red Trebuchet in the south; blue answers with a Knight
# below the red one, a Knight four tiles east of the Trebuchet and a Trebuchet too close to it.
free_unit F3 9 3
free_unit F4 4 7
hold r
wait_for "blue's first turn" blue_turn
free_unit F3 9 4
free_unit F3 8 7
free_unit F4 6 7
hold r
wait_for "red's second day" red_turn

# Move: the Knight's five points over road and grassland; the river, the blue Knight and the
# other units stop it.
tap_tile 9 3
wait_for "the Knight selected" selected
hold Return
wait_for "the Knight's reach" moving 1-move-reach
REACH="$LAST"
# Two road tiles east is shaded, a road tile out of reach is not; the blue Knight's tile is neither
# shaded nor outlined (same as a far grassland corner).
read -r x y <<<"$(tile 11 3)"
read -r fx fy <<<"$(tile 17 3)"
[ "$(pixel "$REACH" "$x" "$y")" != "$(pixel "$REACH" "$fx" "$fy")" ] || fail "the road two tiles east is not shaded"
[ "$(pixel "$REACH" 363 163)" = "$(pixel "$REACH" 3 3)" ] || fail "the blue Knight's tile is shaded"
hold Return # park
wait_for "the Knight parked" browsing

# PickTarget with the Trebuchet: its ring of range 3 to 5, the Knight at distance 4 marked, the
# Trebuchet at distance 2 not; pointing at the Knight previews the blow (no answer to a siege engine).
tap_tile 4 7
wait_for "the Trebuchet selected" selected
hold a
wait_for "the Trebuchet's range" picking
point_at_tile 8 7
wait_for "the preview of the Trebuchet's blow" preview 2-pick-target-range
RANGE="$LAST"
has_colour "$RANGE" 8x8+321+281 $TARGET || fail "no mark on the blue Knight at distance 4"
has_colour "$RANGE" 8x8+241+281 $TARGET && fail "a mark on the blue Trebuchet at distance 2"
hold Return # cancel
wait_for "back to browsing" browsing

# The red Knight against the blue Knight below it: preview with the answer, then the question,
# whose black screen keeps the preview in the panel's place.
tap_tile 9 3
wait_for "the Knight selected" selected
hold a
wait_for "the Knight's range" picking
point_at_tile 9 4
wait_for "the preview of the Knight's blow" preview 3-pick-target-preview
tap_tile 9 4
wait_for "the attack question with the preview" question 4-attack-question
QUESTION="$LAST"
has_colour "$QUESTION" 110x14+374+524 $GOLD || fail "the question hides the preview"
hold Escape # no: back to picking a target
wait_for "picking again" picking
hold Return
wait_for "back to browsing" browsing

# Three more days, so that the charts have a few; then the war is left for the statistics.
for _ in 1 2 3; do
  hold r
  wait_for "blue's turn" blue_turn
  hold r
  wait_for "red's turn" red_turn
done
hold Escape
wait_for "the main-menu question" question
hold Return
pointer_off_view
wait_for "the statistics" settled_statistics 5-statistics
FIGURES="$LAST"
hold Right
wait_for "the charts" charts 6-charts
hold Left
wait_for "the figures again" settled_statistics 7-back-to-figures
same_picture "$FIGURES" "$LAST" || [ "$(region_difference "$FIGURES" 0 0 "$LAST" 0 0 800 400)" -lt 50 ] ||
  fail "the figures changed"
hold space
wait_exit 15
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "reach, range, targets, preview and charts shown"
