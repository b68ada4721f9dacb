#!/usr/bin/env bash
# The maps the build compiled with mapc open in the real game, drawn from the tile strip; a damaged
# map ends the game with Error012 on standard error and status 1.
source "$(dirname "$0")/lib/common.sh"

game_folder

# The largest shipped map: the match opens with red's castle in the view.
start_game maps/Kingdoms.zem
shot_when 00-setup on_setup >/dev/null
press Return # OK on the setup screen
match=$(shot_when 01-kingdoms in_match)
# Red's castle is at column 12, row 114; the view is centred on it (scroll 2, 109): tile (10, 5).
castle_x=$((10 * 40 + 20))
castle_y=$((5 * 40 + 20))
expect_pixel "$match" "$castle_x" "$castle_y" "$(pixel GFX/tiles.tga $((23 * 40 + 20)) 20)" 8
# The street leaving the castle eastwards is the tile to its right (code 0, "s").
expect_pixel "$match" $((castle_x + 40)) $((castle_y - 20 + 20)) "$(pixel GFX/tiles.tga 20 20)" 8
stop_process "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""

# A map narrower than the view (19 x 11) is not a valid map.
printf '\023\013' >maps/narrow.zem
head -c 209 /dev/zero | tr '\0' '\016' >>maps/narrow.zem
start_game maps/narrow.zem
shot_when 02-setup on_setup >/dev/null
pointer_aside
press Return
answer_fatal_message 03-message
[ "$GAME_STATUS" -eq 1 ] || fail "exit status $GAME_STATUS, expected 1"
grep -qx 'Error012: Map "maps/narrow.zem" is not a valid map' "$ARTIFACTS/stderr.txt" ||
  fail "stderr was: $(cat "$ARTIFACTS/stderr.txt")"
echo "shipped maps open and a damaged map is refused"
