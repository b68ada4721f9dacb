#!/usr/bin/env bash
# Playing against the computer in the real game: started with --blue=computer, the setup screen shows
# blue's Normal chosen; red ends its turn, blue's turn is played on screen (a unit is bought, and
# walks the next turn: red's view shows it on another tile) and the turn comes back to red each time.
source "$(dirname "$0")/lib/common.sh"

CHOSEN=206,214,170
PLAIN=248,238,210

game_folder
# 24 x 12 grassland: red's castle, barracks and village at the top left; blue's castle at the bottom
# right, its barracks at (15, 8), inside red's first view (the top left 20 x 11 tiles).
python3 - maps/duel.zem <<'PY'
import sys
width, height = 24, 12
cells = [14] * (width * height)
for x, y, code in [(2, 2, 23), (3, 2, 20), (4, 2, 17), (21, 9, 24), (15, 8, 21)]:
    cells[x + y * width] = code
open(sys.argv[1], "wb").write(bytes([width, height] + cells))
PY

start_game --blue=computer maps/duel.zem
setup=$(shot_when setup on_setup)
# Red: Human chosen; blue: the computer at Normal (the third plate, after Human and Easy), as the
# command line said.
expect_pixel "$setup" 324 76 $CHOSEN
expect_pixel "$setup" 434 76 $PLAIN
expect_pixel "$setup" 324 114 $PLAIN
expect_pixel "$setup" 434 114 $PLAIN
expect_pixel "$setup" 544 114 $CHOSEN
press Return

point 100 590
red1=$(shot_when red-turn-1 settled red_turn)
in_match "$red1" || fail "not in the match"

press r
shot_when blue-turn-1 blue_turn >/dev/null
red2=$(shot_when red-turn-2 settled red_turn)
# Blue bought a unit at its barracks: it stands there in red's view.
tile_changed "$red2" 15 8 "$red1" || fail "no blue unit on blue's barracks after its turn (see $red2)"

press r
# Its unit walks out: several commands at about four a second, the view following. Back in red's
# view the unit stands on another tile of the open grass. The view jumping to the unit changes no
# tile of red's view, and a unit bought in its place changes only the barracks.
shot_when blue-turn-2 blue_turn >/dev/null
red3=$(shot_when red-turn-3 settled red_turn)
kill -0 "$GAME_PID" || fail "the game ended"
changed=$(changed_tiles "$red2" "$red3")
walked=$(grep -vx '15 8' <<<"$changed" || true)
[ -n "$walked" ] || fail "blue's unit did not step off its barracks: no other tile of red's view changed (see $red3)"
[ "$(wc -l <<<"$changed")" -le 2 ] || fail "red's view moved: tiles $(echo $changed) changed (see $red3)"
echo "blue's unit walked to tile $walked"
echo "PASS"
