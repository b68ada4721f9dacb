#!/usr/bin/env bash
# Watchers of a war between two machines, in the real game, on three displays. Host and joiner play
# to day 2; a watcher joins with --watch and the join code, is told it is live, sees the joining
# machine's militia come with its view set free (Space), and leaves with Esc while the players go on.
# Both players' panels count it while it watches. A second watcher joins later and sees the war as the
# host has it, and when the joining machine leaves it sees the statistics and keeps the war's record.
source "$(dirname "$0")/lib/common.sh"

game_folder
small_map maps/e2e.zem
PORT=$((20000 + RANDOM % 20000))
CODE=E2ELIVE
WATCH_DATA="$SCRATCH/data-watch"
WATCH_PID="" WATCH_XVFB=""
trap 'stop_process "$WATCH_PID"; kill "$WATCH_XVFB" 2>/dev/null || true; stop_machines; cleanup' EXIT

watch_display() {
  start_display
  WATCH_DISPLAY=$DISPLAY WATCH_XVFB=$XVFB_PID XVFB_PID=""
}
start_watcher() {
  DISPLAY=$WATCH_DISPLAY
  XDG_DATA_HOME=$WATCH_DATA ./Dravik --watch=127.0.0.1:$PORT --code=$CODE >"$ARTIFACTS/watcher-$1.txt" 2>&1 &
  WATCH_PID=$!
  GAME_PID=$WATCH_PID
  wait_game_window
  WATCH_WID=$WID
}
as_watcher() { DISPLAY=$WATCH_DISPLAY WID=$WATCH_WID GAME_PID=$WATCH_PID; }

# The watcher's panel: "Live" in gold, whose turn in that side's colour, the war's buttons disabled.
live() { in_others_turn "$1" && has_colour "$1" 40x16+528+458 156,103,0; }
live_red() { live "$1" && has_colour "$1" 100x16+528+476 255,50,50; }
live_blue() { live "$1" && has_colour "$1" 100x16+528+476 0,0,200; }
# "1 watching" at the foot of the same parchment.
watched() { has_colour "$1" 100x16+528+570 99,36,16; }
# The player column (whose turn, money, day) the same on two machines.
same_column() { [ "$(region_difference "$1" 250 455 "$2" 250 455 110 60)" -eq 0 ]; }

# Host and joiner play day 1, and red's turn of day 2.
start_host --host=$PORT --code=$CODE maps/e2e.zem
shot_when 00-host-setup on_setup >/dev/null
press Return
shot_when 01-host-waits waiting >/dev/null
join_display
start_joiner 1 --join=127.0.0.1:$PORT --code=$CODE
shot_when 02-joiner-sees-red red_remote >/dev/null
as_host
shot_when 03-host-plays-red in_match >/dev/null
press r
as_joiner
shot_when 04-joiner-plays-blue in_match >/dev/null
press r
as_host
shot_when 05-host-red-day-2 in_match >/dev/null
press r
as_joiner
jb=$(shot_when 06-joiner-blue-day-2 settled in_match)

# A watcher joins in blue's turn of day 2: it takes the war in and says it is live, in blue's turn; it
# sets its view free, so that blue's barracks stay where blue's own view has them.
watch_display
start_watcher 1
w=$(shot_when 07-watcher-live settled live_blue)
same_column "$w" "$jb" || fail "the watcher's war is not the joining machine's (see $w and $jb)"
press space
w1=$(shot_when 08-watcher-free settled live_blue)
as_host
shot_when 09-host-counts-a-watcher watched >/dev/null
as_joiner
shot_when 10-joiner-counts-a-watcher watched >/dev/null

# Blue buys a militia at its barracks (20,9), seen at (16,8) in blue's view; the watcher sees it come.
click 660 340
press Return
shot_when 11-joiner-buy-dialog on_buy_dialog >/dev/null
press Return
point 400 300
shot_when 12-joiner-bought settled tile_changed 16 8 "$jb" >/dev/null
as_watcher
shot_when 13-watcher-sees-militia settled tile_changed 16 8 "$w1" >/dev/null

# Esc: the watcher leaves at once, and the players count it gone and play on.
press Escape
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "the watcher did not end well after Esc"
WATCH_PID=""
as_host
shot_when 14-host-counts-none not watched >/dev/null
as_joiner
shot_when 15-joiner-counts-none not watched >/dev/null
press r
as_host
h=$(shot_when 16-host-red-day-3 settled in_match)

# A second watcher, later: the war as the host has it, in red's turn of day 3.
as_watcher
start_watcher 2
w=$(shot_when 17-second-watcher-live settled live_red)
as_host
h=$(shot_when 18-host-again settled watched)
same_column "$w" "$h" || fail "the second watcher's war is not the host's (see $w and $h)"

# The joining machine leaves: the players and the watcher are told, and all see the statistics.
as_joiner
press Escape
shot_when 19-joiner-leave-question on_question >/dev/null
press Return
shot_when 20-joiner-statistics on_statistics >/dev/null
as_watcher
shot_when 21-watcher-told on_notice >/dev/null
press Return
shot_when 22-watcher-statistics on_statistics >/dev/null
as_host
shot_when 23-host-told on_notice >/dev/null
press Return
shot_when 24-host-statistics on_statistics >/dev/null

# The watcher keeps the war's record, and it checks out.
wait_for "the watcher's record" has_record "$WATCH_DATA" e2e
record=$(ls "$WATCH_DATA"/dravik/replays/e2e-*.dvr)
"$RUN_DIR/dravik-arena" --replay "$record" | tee "$ARTIFACTS/arena.txt"
grep -q "every turn agrees$" "$ARTIFACTS/arena.txt" || fail "the watcher's record does not check out"
montage -font DejaVu-Sans -label '%t' -tile 5x -geometry 400x300+4+4 "$ARTIFACTS"/*.png "$ARTIFACTS/contact-sheet.png" 2>/dev/null || true
echo "PASS"
