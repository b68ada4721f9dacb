#!/usr/bin/env bash
# A war between two machines at rest costs no more than a war at one screen at rest: on Kingdoms, a
# hot-seat match and then a host and a joining machine on loopback are each left alone for 10 s.
# For each game: the processor time of all its threads (the session's thread that keeps the
# connection alive included), the wake-ups of its main thread and those of all its threads together.
# Prints the figures, and each thread's wake-ups into the artifacts. The bounds: each network game's
# main thread wakes at most 1.25 times a tick of the game's clock, as the hot-seat match's must; all
# its threads together wake at most 1.5 times as often as all the hot-seat match's did a moment
# before (the library's own threads wake about 1,000 times a second in either game and move by a
# sixth between runs on a busy machine; the session's thread adds about 7, and a session thread that
# woke every millisecond would double the count); and each takes at most 3 points of a core more
# than the hot-seat match took (the processor time of a busy shared machine moves by about that
# much; a session that polled would take far more).
source "$(dirname "$0")/lib/common.sh"

rest=${REST_SECONDS:-10}
slack=${MAX_NETWORK_REST_EXTRA_PERCENT:-3}
game_ticks=$(sed -nE 's/^constexpr int ticksPerSecond = ([0-9]+);.*/\1/p' "$SOURCE_DIR/shell/shell.h")
[ -n "$game_ticks" ] || fail "no ticksPerSecond in shell/shell.h"
max_wakeups=$(awk -v t="$game_ticks" 'BEGIN { print t * 1.25 }')
PORT=$((20000 + RANDOM % 20000))
HOST_PID="" JOIN_PID="" HOST_XVFB=""
trap 'stop_process "$JOIN_PID"; stop_process "$HOST_PID"; kill "$HOST_XVFB" 2>/dev/null || true; cleanup' EXIT

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The wake-ups of every thread of the game so far: each time one of them went to sleep.
main_sleeps() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/task/$1/status"; }
all_sleeps() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n }'; }
# Per thread, "TID NAME SLEEPS", for the log.
thread_sleeps() {
  local status
  for status in /proc/"$1"/task/*/status; do
    awk '/^Name:/ { name = $2 } /^Pid:/ { tid = $2 } /^voluntary_ctxt_switches:/ { n = $2 } END { print tid, name, n }' "$status" 2>/dev/null || true
  done
}
# Measures the games given over the rest: "PID CPU% MAIN-WAKEUPS/s ALL-WAKEUPS/s" per game, one line
# each, once all are measured.
measure() {
  local pid t0 t1 lines=""
  declare -A cpu sleeps main
  for pid in "$@"; do
    thread_sleeps "$pid" >"$ARTIFACTS/threads-$pid-before.txt"
    cpu[$pid]=$(cpu_ticks "$pid") main[$pid]=$(main_sleeps "$pid") sleeps[$pid]=$(all_sleeps "$pid")
  done
  t0=$(date +%s.%N)
  sleep "$rest"
  t1=$(date +%s.%N)
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "a game ended during the rest"
    thread_sleeps "$pid" >"$ARTIFACTS/threads-$pid-after.txt"
    lines+=$(awk -v p="$pid" -v a="$(cpu_ticks "$pid")" -v b="${cpu[$pid]}" -v ma="$(main_sleeps "$pid")" \
      -v mb="${main[$pid]}" -v sa="$(all_sleeps "$pid")" -v sb="${sleeps[$pid]}" -v hz="$clock_ticks" -v t0="$t0" -v t1="$t1" \
      'BEGIN { printf "%s %.2f %.1f %.1f\n", p, (a - b) / hz / (t1 - t0) * 100, (ma - mb) / (t1 - t0), (sa - sb) / (t1 - t0) }')$'\n'
  done
  printf '%s' "$lines"
}
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

game_folder
# A war at one screen at rest.
start_game maps/Kingdoms.zem
shot_when 01-setup on_setup >/dev/null
xdotool mousemove --window "$WID" 790 300
press Return
shot_when 02-hot-seat in_match >/dev/null
read -r _ hot_cpu hot_wakeups hot_all < <(measure "$GAME_PID")
stop_process "$GAME_PID"
GAME_PID=""
printf 'a war at one screen at rest: %.2f %% of one core, %.1f wake-ups a second (main thread), %.1f (all threads)\n' \
  "$hot_cpu" "$hot_wakeups" "$hot_all"
max_all=$(awk -v h="$hot_all" 'BEGIN { print h * 1.5 }')

# The same war between two machines: the host on this display, the joining machine on another.
HOST_XVFB=$XVFB_PID XVFB_PID=""
./Dravik --host=$PORT --code=RESTWAR maps/Kingdoms.zem >"$ARTIFACTS/host.txt" 2>&1 &
HOST_PID=$! GAME_PID=$!
wait_game_window
shot_when 03-host-setup on_setup >/dev/null
xdotool mousemove --window "$WID" 790 300
press Return
HOST_DISPLAY=$DISPLAY
start_display
XDG_DATA_HOME="$SCRATCH/data-join" ./Dravik --join=127.0.0.1:$PORT --code=RESTWAR >"$ARTIFACTS/joiner.txt" 2>&1 &
JOIN_PID=$! GAME_PID=$!
wait_game_window
xdotool mousemove --window "$WID" 790 300
shot_when 04-joiner in_others_turn >/dev/null
DISPLAY=$HOST_DISPLAY
shot_when 05-host in_match >/dev/null
GAME_PID=""
while read -r pid cpu wakeups all; do
  who=host
  [ "$pid" = "$JOIN_PID" ] && who="joining machine"
  printf 'the %s at rest: %.2f %% of one core, %.1f wake-ups a second (main thread), %.1f (all threads) (bounds %s, %s a second, %s %% of a core)\n' \
    "$who" "$cpu" "$wakeups" "$all" "$max_wakeups" "$max_all" "$(awk -v h="$hot_cpu" -v s="$slack" 'BEGIN { print h + s }')"
  at_most "$wakeups" "$max_wakeups" || fail "the $who's main thread woke up $wakeups times a second at rest"
  at_most "$all" "$max_all" ||
    fail "the $who's threads woke up $all times a second at rest, the war at one screen's $hot_all"
  at_most "$cpu" "$(awk -v h="$hot_cpu" -v s="$slack" 'BEGIN { print h + s }')" ||
    fail "the $who took $cpu % of a core at rest, the war at one screen $hot_cpu %"
done < <(measure "$HOST_PID" "$JOIN_PID")
echo "PASS"
