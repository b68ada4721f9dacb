#!/usr/bin/env bash
# The record of every war, in the real game: a few hot-seat turns left through "Back to main menu?"
# leave a record in the replays folder; Dravik --replay shows it on the match screen, PageDown and
# PageUp move between turns, top speed reaches the statistics screen; the main menu's Replays entry
# opens the file selector on the replays folder, and Esc comes back from the record shown.
source "$(dirname "$0")/lib/common.sh"

game_folder
small_map maps/e2e.zem
replays="$XDG_DATA_HOME/dravik/replays"
# The panel's free space says "Replay" in gold while a record is shown, and the war's buttons are
# drawn disabled: no person plays either side.
replay_note() { has_colour "$1" 60x16+528+458 156,103,0 && in_others_turn "$1"; }

# A war of four turns: red buys a militia on its barracks, then each side ends its turn twice.
start_game maps/e2e.zem
shot_when 00-setup on_setup >/dev/null
press Return
shot_when 01-match in_match >/dev/null
click 140 100 # red's barracks at tile 3,2
press Return  # the buy dialog
shot_when 02-buy-dialog on_buy_dialog >/dev/null
press Return # a militia
shot_when 03-bought in_match >/dev/null
press r
shot_when 04-blue blue_turn >/dev/null
press r
shot_when 05-red red_turn >/dev/null
press r
shot_when 06-blue-again blue_turn >/dev/null
press Escape
shot_when 07-leave-question on_question >/dev/null
press Return
shot_when 08-statistics on_statistics >/dev/null
wait_for "the record in $replays" compgen -G "$replays/e2e-*.dvr"
record="$(ls "$replays"/e2e-*.dvr)"
[[ "$(basename "$record")" =~ ^e2e-[0-9]{8}-[0-9]{6}\.dvr$ ]] || fail "the record is named $(basename "$record")"
press space # leaves the statistics, and the game with them
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the war"
"$RUN_DIR/dravik-arena" --replay "$record" | tee "$ARTIFACTS/arena.txt"
grep -q ": left on day 2, 6 commands, every turn agrees$" "$ARTIFACTS/arena.txt" || fail "the arena's check"

# The record on the match screen: paused at once, then the turns one by one.
start_game --replay "$record"
press space
s=$(shot_when 10-replay-red replay_note)
red_turn "$s" || fail "the record starts in red's first turn"
press Next # PageDown
shot_when 11-pagedown-blue blue_turn >/dev/null
press Next
shot_when 12-pagedown-red red_turn >/dev/null
press Prior # PageUp
shot_when 13-pageup-blue blue_turn >/dev/null
press Home
shot_when 14-home-red red_turn >/dev/null
# + four times while paused, then on at top speed: the statistics of the recorded war follow.
press plus plus plus plus
s=$(shot_when 15-top-speed replay_note)
has_colour "$s" 80x16+528+496 99,36,16 || fail "no speed line"
press space
started=$(now_ms)
shot_when 16-statistics on_statistics >/dev/null
echo "top speed reached the statistics $(($(now_ms) - started)) ms after the record went on"
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the record"

# From the main menu: Replays opens the file selector in the replays folder; the record's name and
# Enter show it; Esc goes back to the menu.
selector_open() { pixel_near "$1" 100 300 255,255,255 && pixel_near "$1" 400 560 255,255,255; }
start_game
shot_when 20-logo on_logo >/dev/null
press space
shot_when 21-title on_title >/dev/null
press space
menu=$(shot_when 22-menu on_menu)
shows "$menu" 613 280 "$RUN_DIR/GFX/replays.tga" || fail "no Replays board beside the menu"
click 688 300
shot_when 23-selector selector_open >/dev/null
xdotool type --delay 80 "$(basename "$record")"
press Return
shot_when 24-replay-from-menu replay_note >/dev/null
press Escape
shot_when 25-back-to-menu on_menu >/dev/null
click 400 525
shot_when 26-quit on_question >/dev/null
press Return
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS from the menu"
echo "records: kept when the war is left, watched turn by turn, at top speed and from the menu"
