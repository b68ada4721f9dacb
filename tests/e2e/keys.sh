#!/usr/bin/env bash
# The match's keys in the real game: F shows and hides the frame rate, M and N change the song,
# F1 shows the help pages, Alt+AltGr+F2 adds 1000 to the money, W switches the display mode.
source "$(dirname "$0")/lib/common.sh"

game_folder
# Red holds castle, barracks and a village: 3000 before its first turn.
small_map maps/e2e.zem

crop() { convert "$1" -crop "$2" +repage "$3"; }
in_match() { shows "$1" 640 450 GFX/endround1.tga; }
brown=99,36,16
fps_line=120x20+255+568
song_line=120x16+255+550
money_line=110x18+255+473

start_game maps/e2e.zem
sleep 1
press Return # the setup screen's OK
sleep 1
s=$(shot 01-match)
in_match "$s" || fail "no match on screen"

# F: the frame-rate line comes and goes.
has_colour "$s" $fps_line $brown && fail "a frame-rate line before F"
press f
sleep 0.3
has_colour "$(shot 02-fps-on)" $fps_line $brown || fail "F did not show the frame rate"
press f
sleep 0.3
has_colour "$(shot 03-fps-off)" $fps_line $brown && fail "F did not hide the frame rate"

# M and N: the song number moves forward and back.
crop "$s" $song_line "$ARTIFACTS/song-1.png"
press m
sleep 0.3
crop "$(shot 04-next-song)" $song_line "$ARTIFACTS/song-2.png"
same_picture "$ARTIFACTS/song-1.png" "$ARTIFACTS/song-2.png" && fail "M did not change the song number"
press n
sleep 0.3
crop "$(shot 05-previous-song)" $song_line "$ARTIFACTS/song-back.png"
same_picture "$ARTIFACTS/song-1.png" "$ARTIFACTS/song-back.png" || fail "N did not go back to song 1"
press n
sleep 0.3
crop "$(shot 06-last-song)" $song_line "$ARTIFACTS/song-last.png"
same_picture "$ARTIFACTS/song-1.png" "$ARTIFACTS/song-last.png" && fail "N from song 1 did not wrap to the last song"

# F1: both help pages, then the match again.
press F1
sleep 0.5
shows "$(shot 07-help-page-1)" 59 74 GFX/helppage1.tga || fail "F1 did not show the first help page"
sleep 0.5
press space
sleep 0.5
shows "$(shot 08-help-page-2)" 35 75 GFX/helppage2.tga || fail "the second help page did not follow"
sleep 1
press space
sleep 0.5
in_match "$(shot 09-back-from-help)" || fail "the match did not come back after the help pages"

# Alt+AltGr+F2: 1000 more for the player to move, on screen and in a save.
crop "$(shot 10-before-chord)" $money_line "$ARTIFACTS/money-before.png"
chord alt+ISO_Level3_Shift+F2
sleep 0.3
crop "$(shot 11-after-chord)" $money_line "$ARTIFACTS/money-after.png"
same_picture "$ARTIFACTS/money-before.png" "$ARTIFACTS/money-after.png" && fail "the money shown did not change"
chord ctrl+s
sleep 0.5
press Return
[ "$(od -An -t d4 -j 3400 -N 4 maps/e2e.zem.sav | tr -d ' ')" -eq 4000 ] || fail "red's money is not 3000 + 1000"

# W: the display mode switches on every tick while W is held, and the game goes on. Under Xvfb the
# full-screen mode draws outside the titled window, which is mapped only in the windowed mode, so
# watching the window's map state while W is down shows the switches.
map_state() { xwininfo -id "$WID" 2>/dev/null | sed -n 's/.*Map State: //p'; }
last=$(map_state)
switches=0
xdotool keydown w
for _ in $(seq 40); do
  sleep 0.05
  now=$(map_state)
  [ -n "$now" ] && [ "$now" != "$last" ] && switches=$((switches + 1)) && last=$now
done
xdotool keyup w
sleep 1
[ "$switches" -ge 2 ] || fail "holding W switched the display mode $switches times"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after W: $(cat "$ARTIFACTS/stderr.txt")"
WID="$(timeout 10 xdotool search --sync --name "Dravik - Quorvel" | head -n1)" || fail "no window after W"
xdotool mousemove --window "$WID" 400 300
s=$(shot 12-after-w)
in_match "$s" || fail "the match is not shown after W"
press f
sleep 0.3
has_colour "$(shot 13-keys-after-w)" $fps_line $brown || fail "the keys do not work after W"
press Escape
sleep 0.5
press Return
sleep 2
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
echo "F, M, N, F1, Alt+AltGr+F2 and W work (W held 2 s switched the display $switches times)"
