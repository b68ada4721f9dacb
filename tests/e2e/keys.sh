#!/usr/bin/env bash
# The match's keys in the real game: F shows and hides the frame rate, M and N change the song,
# F1 shows the help pages, Alt+AltGr+F2 adds 1000 to the money, W switches the display mode.
source "$(dirname "$0")/lib/common.sh"

game_folder
# Red holds castle, barracks and a village: 3000 before its first turn.
small_map maps/e2e.zem

crop() { convert "$1" -crop "$2" +repage "$3"; }
# Whether the part GEOMETRY of a screenshot is the same as a picture of it.
part_like() {
  crop "$1" "$2" "$SCRATCH/part.png"
  same_picture "$SCRATCH/part.png" "$3"
}
brown=99,36,16
fps_line=120x20+255+568
song_line=120x16+255+550
money_line=110x18+255+473

start_game maps/e2e.zem
shot_when 00-setup on_setup >/dev/null
press Return # the setup screen's OK
s=$(shot_when 01-match settled in_match)

# F: the frame-rate line comes and goes.
has_colour "$s" $fps_line $brown && fail "a frame-rate line before F"
press f
shot_when 02-fps-on has_colour $fps_line $brown >/dev/null # F shows the frame rate
press f
shot_when 03-fps-off not has_colour $fps_line $brown >/dev/null # and hides it

# M and N: the song number moves forward and back.
crop "$s" $song_line "$ARTIFACTS/song-1.png"
press m
shot_when 04-next-song not part_like $song_line "$ARTIFACTS/song-1.png" >/dev/null # M changes the number
press n
shot_when 05-previous-song part_like $song_line "$ARTIFACTS/song-1.png" >/dev/null # N goes back to song 1
press n
shot_when 06-last-song not part_like $song_line "$ARTIFACTS/song-1.png" >/dev/null # N from song 1 wraps

# F1: both help pages, then the match again.
press F1
shot_when 07-help-page-1 on_help_page_1 >/dev/null
press space
shot_when 08-help-page-2 on_help_page_2 >/dev/null
press space
shot_when 09-back-from-help in_match >/dev/null

# Alt+AltGr+F2: 1000 more for the player to move, on screen and in a save.
crop "$(shot_when 10-before-chord settled in_match)" $money_line "$ARTIFACTS/money-before.png"
chord alt+ISO_Level3_Shift+F2
shot_when 11-after-chord not part_like $money_line "$ARTIFACTS/money-before.png" >/dev/null # the money shown changes
chord ctrl+s
shot_when 11-saved on_notice >/dev/null
press Return
[ "$(od -An -t d4 -j 3400 -N 4 maps/e2e.zem.sav | tr -d ' ')" -eq 4000 ] || fail "red's money is not 3000 + 1000"

# W: the display mode switches on every tick while W is held, and the game goes on. Under Xvfb the
# full-screen mode draws outside the titled window, which is mapped only in the windowed mode, so
# watching the window's map state while W is down shows the switches.
map_state() { xwininfo -id "$WID" 2>/dev/null | sed -n 's/.*Map State: //p'; }
last=$(map_state)
switches=0
seen_switch() {
  local now
  now=$(map_state)
  [ -n "$now" ] && [ "$now" != "$last" ] && switches=$((switches + 1)) && last=$now
  [ "$switches" -ge 2 ]
}
xdotool keydown w
held=$EPOCHREALTIME
within "$WAIT_SECONDS" seen_switch || true
held=$(awk -v a="$held" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
xdotool keyup w
[ "$switches" -ge 2 ] || fail "holding W for $held s switched the display mode $switches times"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after W: $(cat "$ARTIFACTS/stderr.txt")"
wait_game_window
shot_when 12-after-w in_match >/dev/null
press f
shot_when 13-keys-after-w has_colour $fps_line $brown >/dev/null # the keys still work
press Escape
shot_when 14-back-to-menu on_question >/dev/null
press Return
shot_when 15-statistics on_statistics >/dev/null
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
echo "F, M, N, F1, Alt+AltGr+F2 and W work (W held $held s switched the display $switches times)"
