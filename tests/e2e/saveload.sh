#!/usr/bin/env bash
# Saving and loading in the real game: Control+S writes the save next to the map, a second one
# asks to overwrite, and Control+O in a new match on the same map brings back its money and day.
source "$(dirname "$0")/lib/common.sh"

game_folder
# A small map of our own: red holds castle, barracks and a village (3000 a turn), blue castle and barracks.
small_map maps/e2e.zem
save=maps/e2e.zem.sav
rm -f "$save"

word_at() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
# The player column (turn, money and day lines) of a screenshot, as a picture of its own.
panel() { convert "$1" -crop 110x40+255+473 +repage "$2"; }
# A question shows the yes and no buttons, a notice its OK button.
expect_question() { shows "$1" 245 339 GFX/yes1.tga && shows "$1" 405 339 GFX/no1.tga || fail "$(basename "$1"): no question"; }
expect_notice() { shows "$1" 318 330 GFX/ok1.tga && ! shows "$1" 245 339 GFX/yes1.tga || fail "$(basename "$1"): no notice"; }

start_game maps/e2e.zem
sleep 1
press Return # the setup screen's OK
sleep 1
start=$(shot 01-first-day)
press r # red ends its turn
sleep 0.5
press r # blue ends its turn: day 2, red is paid again
sleep 0.5
played=$(shot 02-second-day)
panel "$start" "$ARTIFACTS/panel-start.png"
panel "$played" "$ARTIFACTS/panel-played.png"
same_picture "$ARTIFACTS/panel-start.png" "$ARTIFACTS/panel-played.png" && fail "money and day did not change"

chord ctrl+s
sleep 0.5
expect_notice "$(shot 03-game-saved)"
press Return
[ -f "$save" ] || fail "no save next to the map"
[ "$(stat -c %s "$save")" -eq $((3421 + 24 * 12)) ] || fail "the save is $(stat -c %s "$save") bytes"
[ "$(word_at "$save" 3400)" -eq 6000 ] || fail "saved red money $(word_at "$save" 3400), expected 6000"
[ "$(word_at "$save" 3388)" -eq 2 ] || fail "saved day $(word_at "$save" 3388), expected 2"
first=$(md5sum <"$save")

chord ctrl+s
sleep 0.5
expect_question "$(shot 04-overwrite-question)"
press Return # yes
sleep 0.5
expect_notice "$(shot 05-saved-again)"
press Return
[ "$(md5sum <"$save")" = "$first" ] || fail "saving the same position again changed the file"

press Escape # "Back to main menu?"
sleep 0.5
press Return # yes: the statistics screen
sleep 2
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "the first game ended with status $GAME_STATUS"

# A new match on the same map starts afresh, and loading brings back the saved position.
start_game maps/e2e.zem
sleep 1
press Return
sleep 1
fresh=$(shot 06-new-match)
panel "$fresh" "$ARTIFACTS/panel-fresh.png"
same_picture "$ARTIFACTS/panel-fresh.png" "$ARTIFACTS/panel-start.png" || fail "a new match does not start like the first"
chord ctrl+o
sleep 0.5
expect_question "$(shot 07-load-question)"
press Return
sleep 0.5
expect_notice "$(shot 08-loaded)"
press Return
sleep 0.5
loaded=$(shot 09-loaded-match)
panel "$loaded" "$ARTIFACTS/panel-loaded.png"
same_picture "$ARTIFACTS/panel-loaded.png" "$ARTIFACTS/panel-played.png" || fail "the loaded match does not show the saved money and day"
echo "save, overwrite and load work"
