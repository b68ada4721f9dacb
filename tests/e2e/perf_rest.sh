#!/usr/bin/env bash
# Speed of the real game under Xvfb on the largest map: the time from start with a map path to the
# first frame of the setup screen, and a match at rest (nothing pressed for 10 s): how often the
# match loop wakes up, the processor time the game takes and the frame rate it still shows.
# Prints the figures. The aims are 0.5 s, 5 % of one core and 36 frames a second. What a program
# at rest costs depends on the machine (the game library's own input thread polls the X server
# every millisecond), so the processor time is printed and bounded beside a bare window of the
# library measured on the same display a moment before: one that only copies a picture to the
# screen once a tick of the game's clock. The processor time of a busy shared machine moves by
# more than the aim, so the bound that guards the rest is the number of wake-ups of the game's
# main thread. The match loop sleeps until the next tick of the game's clock: one wake-up a
# tick at most (36 a second; fewer on a busy machine, where a tick is often pending before the
# thread gets to sleep). The bound is 1.25 wake-ups a tick, which a loop that sleeps twice a tick
# breaks, as does one that polls the clock every millisecond (several hundred a second). The
# processor-time bound, three times the bare window's, only catches a loop that never sleeps.
source "$(dirname "$0")/lib/common.sh"

tools="$RUN_DIR/../bench"
max_start=${MAX_START_SECONDS:-2.0}
max_wakeups_per_tick=${MAX_REST_WAKEUPS_PER_TICK:-1.25}
max_cpu_ratio=${MAX_REST_CPU_RATIO:-3}
min_fps=${MIN_REST_FPS:-30}
rest=${REST_SECONDS:-10}

# The game's clock, from its source: the ticks of a second.
game_ticks=$(sed -nE 's/^constexpr int ticksPerSecond = ([0-9]+);.*/\1/p' "$SOURCE_DIR/shell/shell.h")
[ -n "$game_ticks" ] || fail "no ticksPerSecond in shell/shell.h"
max_wakeups=$(awk -v t="$game_ticks" -v m="$max_wakeups_per_tick" 'BEGIN { print t * m }')

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The processor time of the process over the rest, in % of one core.
cpu_over_rest() {
  local before after t0 t1
  before=$(cpu_ticks "$1")
  t0=$(date +%s.%N)
  sleep "$rest"
  after=$(cpu_ticks "$1")
  t1=$(date +%s.%N)
  kill -0 "$1" 2>/dev/null || fail "$2 ended during the rest"
  awk -v a="$after" -v b="$before" -v hz="$clock_ticks" -v t0="$t0" -v t1="$t1" 'BEGIN { print (a - b) / hz / (t1 - t0) * 100 }'
}

game_folder
start_display

# The reference: a bare window of the game library at the game's pace, at rest as long as the match.
"$tools/barewindow" "$game_ticks" >"$ARTIFACTS/barewindow.txt" 2>&1 &
BARE_PID=$!
trap 'stop_process "$BARE_PID"; cleanup' EXIT
sleep 1.5
bare_percent=$(cpu_over_rest "$BARE_PID" "the bare window") || fail "the bare window did not stay to be measured (see barewindow.txt)"
stop_process "$BARE_PID"
BARE_PID=""
max_cpu=$(awk -v b="$bare_percent" -v r="$max_cpu_ratio" 'BEGIN { m = b * r; print (m < 2 ? 2 : m) }')
printf 'a bare window of the game library at rest for %s s, a copy to the screen a tick: %.2f %% of one core\n' \
  "$rest" "$bare_percent"

# The setup screen's first frame: the map panel's own colour at (60, 170) of the screen.
panel="$(pixel GFX/mapSelect.tga 8 8)"
IFS=, read -r r g b <<<"$panel"
"$tools/firstframe" "$SCRATCH/first" 60 170 "$r" "$g" "$b" 20 ./Dravik maps/Kingdoms.zem \
  >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" || fail "no setup screen: $(cat "$ARTIFACTS/stderr.txt")"
read -r GAME_PID start_seconds <"$SCRATCH/first"
printf 'start to the first frame of the setup screen: %.3f s (aim 0.5 s, bound %s s)\n' "$start_seconds" "$max_start"
shot 01-setup >/dev/null

WID="$(timeout 20 xdotool search --sync --name "Dravik - Quorvel" | head -n1)" || fail "no game window"
xdotool mousemove --window "$WID" 790 300
xdotool windowfocus --sync "$WID" 2>/dev/null || true
press Return # OK: the match starts
sleep 1.5
press f # the frame-rate line
sleep 2.5 # a full second's sample of the frame rate without a key

# Processor time of the game (user + system, all its threads) over wall time, nothing pressed, and
# the times its main thread went to sleep of its own accord (each is one wake-up; the game
# library's input thread, which polls the X server every millisecond, is not counted).
main_sleeps() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$GAME_PID/task/$GAME_PID/status"; }
before=$(cpu_ticks "$GAME_PID")
sleeps_before=$(main_sleeps)
t0=$(date +%s.%N)
sleep "$rest"
after=$(cpu_ticks "$GAME_PID")
sleeps_after=$(main_sleeps)
t1=$(date +%s.%N)
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the rest"
[ -n "$sleeps_before" ] && [ -n "$sleeps_after" ] || fail "could not read the main thread's wake-ups"
cpu_percent=$(awk -v a="$after" -v b="$before" -v hz="$clock_ticks" -v t0="$t0" -v t1="$t1" \
  'BEGIN { print (a - b) / hz / (t1 - t0) * 100 }')
wakeups=$(awk -v a="$sleeps_after" -v b="$sleeps_before" -v t0="$t0" -v t1="$t1" 'BEGIN { print (a - b) / (t1 - t0) }')
printf 'a match at rest for %s s: %.2f %% of one core, %.2f x the bare window (aim 5 %%, bound %s x the bare window: %.2f %%)\n' \
  "$rest" "$cpu_percent" "$(awk -v c="$cpu_percent" -v b="$bare_percent" 'BEGIN { print (b > 0 ? c / b : 0) }')" \
  "$max_cpu_ratio" "$max_cpu"
printf 'wake-ups of the main thread at rest: %.1f a second, %.2f a tick (%s ticks a second; bound %s a tick, %s a second)\n' \
  "$wakeups" "$(awk -v w="$wakeups" -v t="$game_ticks" 'BEGIN { print w / t }')" "$game_ticks" "$max_wakeups_per_tick" "$max_wakeups"

# The frame rate the match shows, read off three screenshots: the lowest counts.
fps=1000
for i in 1 2 3; do
  file=$(shot "02-rest-$i")
  convert "$file" -type TrueColor "BMP3:$SCRATCH/rest.bmp"
  seen=$("$tools/readfps" "$SCRATCH/rest.bmp" font.dat) || fail "no frame-rate line on $(basename "$file")"
  [ "$seen" -lt "$fps" ] && fps=$seen
  sleep 1.1
done

printf 'frames a second shown at rest: %d (aim 36, bound %s)\n' "$fps" "$min_fps"

at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
at_most "$start_seconds" "$max_start" || fail "the setup screen took $start_seconds s"
at_most "$wakeups" "$max_wakeups" ||
  fail "the match at rest woke up $wakeups times a second, more than $max_wakeups_per_tick a tick of its clock"
at_most "$cpu_percent" "$max_cpu" ||
  fail "the match at rest took $cpu_percent % of a core, the bare window $bare_percent % (bound $max_cpu_ratio x)"
[ "$fps" -ge "$min_fps" ] || fail "the match at rest drew $fps frames a second"
