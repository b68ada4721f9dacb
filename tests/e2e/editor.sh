#!/usr/bin/env bash
# The map editor in the real game: the main menu's Map editor entry opens the new map's question;
# Dravik --edit on a new file makes a 20 x 11 map with the pointer (a castle, a barracks and a road
# painted for red with the symmetry turned half round, so blue gets its own), saves it with Ctrl+S
# as the text map and the .zem that mapc makes of it, undoes and redoes a stroke, test-plays it to
# the setup screen and back, runs the fairness meter to its figure, and asks before leaving unsaved.
source "$(dirname "$0")/lib/common.sh"

game_folder
# The panel starts under the view with a brown rule; the palette's first entry is the grassland tile.
in_editor() { pixel_near "$1" 5 440 99,36,16 && pixel_near "$1" 5 441 99,36,16; }
# A palette entry's middle (7 entries a row of 34 pixels from 156,448), and a tile's middle on the view.
palette() { click $((156 + 34 * ($1 % 7) + 16)) $((448 + 34 * ($1 / 7) + 16)); }
tile() { click $((40 * $1 + 20)) $((40 * $2 + 20)); }
# The fairness meter's lines: the gold progress bar while it runs.
meter_area=376x36+404+522
meter_running() { has_colour "$1" "$meter_area" 156,103,0; }
# The figure: no bar, and the lines differ from those before the meter ran (BEFORE).
meter_figure() { ! meter_running "$1" && [ "$(region_difference "$2" 404 522 "$1" 404 522 376 36)" -gt 100 ]; }
# How many tiles of the view differ from the screenshot REF.
tiles_changed() { [ "$(changed_tiles "$3" "$1" | wc -l)" -eq "$2" ]; }
# The pointer on the panel's plain parchment, where it leaves the view as drawn.
pointer_away() { point 300 590; }

# The main menu's entry, beside the column under Replays, and the question it opens.
start_game
press space
press space
menu=$(shot_when 01-menu on_menu)
shows "$menu" 613 400 "$RUN_DIR/GFX/editor.tga" || fail "no Map editor board beside the menu"
shows "$menu" 613 280 "$RUN_DIR/GFX/replays.tga" || fail "the Replays board moved"
click 688 420
question=$(shot_when 02-new-map not on_menu)
pixel_near "$question" 220 397 206,214,170 || fail "the new map's question has no New map plate"
press Escape
shot_when 03-menu-again on_menu >/dev/null
stop_process "$GAME_PID"
GAME_PID=""

# A new map through --edit: the smallest size, 20 x 11 (-10 twice on each side).
start_game --edit made.txt
shot_when 10-question not in_editor >/dev/null
click 405 244
click 405 244
click 405 294
click 405 294
# The pointer leaves the view before the editor opens, so that its first picture has no pointer on it.
pointer_away
press Return
empty=$(shot_when 11-editor settled in_editor)

click 360 547 # Mirror: turned half round
palette 12    # red castle
tile 2 5
palette 10 # red barracks
tile 3 4
palette 3 # road, dragged from the castle's side to the east
point 140 220
xdotool mousedown 1
sleep "$HOLD_SECONDS"
for x in 180 220 260 300 340; do
  point "$x" 220
  sleep 0.1
done
xdotool mouseup 1
sleep "$HOLD_SECONDS"
pointer_away
# Castle, barracks and six road tiles, and their mirrors, with the pointer and the tile frame gone
# from the view.
painted=$(shot_when 12-painted settled tiles_changed 16 "$empty")

chord ctrl+s
wait_for "the saved map" test -s made.zem
cat >"$SCRATCH/expected.txt" <<'MAP'
20 11
--------------------
--------------------
--------------------
--------------------
---a----------------
--ussssss--ssssssU--
----------------A---
--------------------
--------------------
--------------------
--------------------
MAP
diff made.txt "$SCRATCH/expected.txt" || fail "the saved text map differs"
mkdir "$SCRATCH/mapc"
cp made.txt "$SCRATCH/mapc/"
./mapc "$SCRATCH/mapc/made.txt" >/dev/null || fail "mapc refused the saved text map"
cmp made.zem "$SCRATCH/mapc/made.zem" || fail "the saved .zem is not what mapc makes of the text"

# Undo takes the last stroke back (the road and its mirror), redo puts it back.
chord ctrl+z
shot_when 13-undone tiles_changed 12 "$painted" >/dev/null
chord ctrl+y
shot_when 14-redone tiles_changed 0 "$painted" >/dev/null

# Test play: the setup screen on this map with blue played by the computer; Esc comes back.
press t
setup=$(shot_when 15-setup on_setup)
# Blue's Normal plate (the third of Human, Easy, Normal, Hard) is the chosen one.
pixel_near "$setup" 544 114 206,214,170 || fail "blue is not preselected for the computer"
press Escape
shot_when 16-back in_editor >/dev/null

# The fairness meter: the wars run, then the figure replaces the bar.
before=$(shot_when 17-before-meter settled in_editor)
press r
# The ten wars are the processor's work, not the screen's: on a machine that other work keeps busy
# they take several times as long as on an idle one, so the figure is given a longer bound.
started=$(now_ms)
figure=$(WAIT_SECONDS=$((WAIT_SECONDS * 4)) shot_when 18-meter settled meter_figure "$before")
echo "the meter's figure came $(($(now_ms) - started)) ms after R"
[ "$(region_difference "$before" 404 522 "$figure" 404 522 376 36)" -gt 100 ] || fail "no figure"

# Leaving with a change not saved asks first; no stays, yes leaves.
chord ctrl+z
press Escape
shot_when 19-leave-question on_question >/dev/null
press Escape
shot_when 20-stayed in_editor >/dev/null
press Escape
shot_when 21-leave-again on_question >/dev/null
press Return
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "the editor ended with status $GAME_STATUS"
cmp made.zem "$SCRATCH/mapc/made.zem" || fail "leaving without saving changed the saved map"
