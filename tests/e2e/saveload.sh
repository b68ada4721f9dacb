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
turn_line=150x18+255+455
red=255,50,50
blue=0,0,200
# Whether the player column of a screenshot shows the same as a picture of it.
panel_like() {
  panel "$1" "$SCRATCH/panel-now.png"
  same_picture "$SCRATCH/panel-now.png" "$2"
}

start_game maps/e2e.zem
shot_when 00-setup on_setup >/dev/null
press Return # the setup screen's OK
start=$(shot_when 01-first-day has_colour $turn_line $red)
press r # red ends its turn
shot_when 01-blue-turn has_colour $turn_line $blue >/dev/null
press r # blue ends its turn: day 2, red is paid again
played=$(shot_when 02-second-day has_colour $turn_line $red)
panel "$start" "$ARTIFACTS/panel-start.png"
panel "$played" "$ARTIFACTS/panel-played.png"
same_picture "$ARTIFACTS/panel-start.png" "$ARTIFACTS/panel-played.png" && fail "money and day did not change"

chord ctrl+s
shot_when 03-game-saved on_notice >/dev/null
press Return
[ -f "$save" ] || fail "no save next to the map"
[ "$(stat -c %s "$save")" -eq $((3421 + 24 * 12)) ] || fail "the save is $(stat -c %s "$save") bytes"
[ "$(word_at "$save" 3400)" -eq 6000 ] || fail "saved red money $(word_at "$save" 3400), expected 6000"
[ "$(word_at "$save" 3388)" -eq 2 ] || fail "saved day $(word_at "$save" 3388), expected 2"
first=$(md5sum <"$save")

shot_when 03-notice-closed not on_notice >/dev/null
chord ctrl+s
shot_when 04-overwrite-question on_question >/dev/null
press Return # yes
shot_when 05-saved-again on_notice >/dev/null
press Return
[ "$(md5sum <"$save")" = "$first" ] || fail "saving the same position again changed the file"
shot_when 05-notice-closed not on_notice >/dev/null

press Escape # "Back to main menu?"
shot_when 05-back-to-menu on_question >/dev/null
press Return # yes: the statistics screen
shot_when 05-statistics on_statistics >/dev/null
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "the first game ended with status $GAME_STATUS"

# A new match on the same map starts afresh, and loading brings back the saved position.
start_game maps/e2e.zem
shot_when 06-setup on_setup >/dev/null
press Return
fresh=$(shot_when 06-new-match in_match)
panel "$fresh" "$ARTIFACTS/panel-fresh.png"
same_picture "$ARTIFACTS/panel-fresh.png" "$ARTIFACTS/panel-start.png" || fail "a new match does not start like the first"
chord ctrl+o
shot_when 07-load-question on_question >/dev/null
press Return
shot_when 08-loaded on_notice >/dev/null
press Return
# The loaded match shows the saved money and day.
shot_when 09-loaded-match panel_like "$ARTIFACTS/panel-played.png" >/dev/null
echo "save, overwrite and load work"
