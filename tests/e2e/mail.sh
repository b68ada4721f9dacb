#!/usr/bin/env bash
# A war by turn files, in the real game: red and blue each on a display of their own with a data
# folder of their own, never running at the same time. Each turn ends in a file that the test carries
# from the sender's turns/ folder to the other side's post, and the other side opens it with
# `Dravik FILE.dvt`: a new war asks "Play this war?", the sender's turn is shown, then the player's
# own follows. Red leaves once after watching blue's turn and comes back through the main menu's
# "Turn files" page. Red's militia, bought on day 1 next to a map's blue castle, walks onto it on
# day 2 and takes it on day 3; both see the statistics and keep the same record of the war.
source "$(dirname "$0")/lib/common.sh"

game_folder
# 20 x 11 tiles, the whole map in view: red castle, barracks and village at the top left, blue's
# castle three tiles east of red's barracks, blue's barracks at the bottom right.
python3 - maps/e2e.zem <<'PY'
import sys
width, height = 20, 11
cells = [14] * (width * height)
for x, y, code in [(2, 2, 23), (3, 2, 20), (2, 4, 17), (6, 2, 24), (17, 8, 21)]:
    cells[x + y * width] = code
open(sys.argv[1], "wb").write(bytes([width, height] + cells))
PY
TO_RED="$SCRATCH/post-red" TO_BLUE="$SCRATCH/post-blue"
mkdir -p "$TO_RED" "$TO_BLUE"
trap 'stop_machines; cleanup' EXIT

# The panel's parchment once a turn has gone out: "Waiting for" in brown over "blue's turn file" in blue (or red's).
waiting_for() { in_others_turn "$1" && has_colour "$1" 90x16+528+458 99,36,16 && has_colour "$1" 120x16+528+476 "$2"; }
RED=255,50,50 BLUE=0,0,200
# The statistics' first line, "The red player won this war!", in red.
red_won() { has_colour "$1" 300x16+250+78 "$RED"; }
# The page after a turn is sent: its title in gold, the file's name and folder in brown under it.
turn_written() { has_colour "$1" 200x16+300+120 156,103,0 && has_colour "$1" 200x16+300+204 99,36,16; }
# The main menu's page of the wars by turn files: its title, and a war's line under "Waiting for your turn".
on_turn_files_page() {
  has_colour "$1" 200x16+300+60 156,103,0 && has_colour "$1" 200x16+300+258 156,103,0 &&
    shows "$1" 165 180 "$RUN_DIR/GFX/newwar1.tga"
}

# Carries the turn file NAME from one data folder's turns/ to the other side's post.
send() {
  local file="$1/dravik/turns/$3"
  [ -s "$file" ] || fail "no turn file $3 in the sender's turns folder"
  cp "$file" "$2/"
  # Kept with the screenshots, to look at with dravik-arena --mail-check when a step fails.
  mkdir -p "$ARTIFACTS/turns"
  cp "$file" "$ARTIFACTS/turns/"
}

# A game that leaves ends by itself and well.
gone() {
  wait_exit 10
  [ "$GAME_STATUS" -eq 0 ] || fail "$1: exit status $GAME_STATUS"
}

# Ends a turn with R: the page names the file; a key returns to the war, which waits for the other
# side's file; "Back to main menu?" leaves it.
end_turn_and_leave() {
  local who="$1" other="$2" colour="$3"
  press r
  shot_when "$who-written" turn_written >/dev/null
  press space
  shot_when "$who-waits" waiting_for "$colour" >/dev/null
  press Escape
  shot_when "$who-leave" on_question >/dev/null
  press Return
}

# Day 1, red: a new war by turn files on the map; the setup screen shows blue "By turn file".
host_display
start_host_again 1 --mail maps/e2e.zem
shot_when r1-00-setup on_setup >/dev/null
press Return
shot_when r1-01-match in_match >/dev/null
click 140 100 # red's barracks at tile 3,2
press Return
shot_when r1-02-buy on_buy_dialog >/dev/null
press Return
point 400 300
r1=$(shot_when r1-03-bought settled in_match)
red_turn "$r1" || fail "red does not play the first turn (see $r1)"
end_turn_and_leave r1-04 blue "$BLUE"
gone "red after day 1"
send "$HOST_DATA" "$TO_BLUE" e2e-day1-red.dvt

# Blue opens it: the new war's settings and the question, red's turn shown, then blue buys a militia.
join_display
start_joiner 1 "$TO_BLUE/e2e-day1-red.dvt"
q=$(shot_when b1-00-play-this-war on_question)
has_colour "$q" 200x16+300+40 156,103,0 || fail "no \"A new war by turn files\" over the question (see $q)"
press Return
# Red's first turn is a few commands, shown within a second; then blue plays.
b1=$(shot_when b1-01-blue-plays settled in_match)
blue_turn "$b1" || fail "blue is not to play after red's turn (see $b1)"
tile_changed "$b1" 3 2 "$r1" && fail "red's militia is not on its barracks in blue's view (see $b1)"
click 700 340 # blue's barracks at tile 17,8
press Return
shot_when b1-02-buy on_buy_dialog >/dev/null
press Return
point 400 300
shot_when b1-03-bought settled in_match >/dev/null
end_turn_and_leave b1-04 red "$RED"
gone "blue after day 1"
send "$JOIN_DATA" "$TO_RED" e2e-day1-blue.dvt

# Red opens blue's file, sees blue's militia come, and leaves before playing its own turn.
as_host
start_host_again 2 "$TO_RED/e2e-day1-blue.dvt"
point 400 300
r2=$(shot_when r2-00-red-plays settled in_match)
tile_changed "$r2" 17 8 "$r1" || fail "blue's militia did not come in red's view (see $r2)"
press Escape
shot_when r2-01-leave on_question >/dev/null
press Return
gone "red leaving before its turn"

# Red comes back through the main menu: the "Turn files" page lists the war; a click goes on with it.
start_host_again 3
shot_when r3-00-logo on_logo >/dev/null
press space
shot_when r3-01-title on_title >/dev/null
press space
shot_when r3-02-menu on_menu >/dev/null
click 112 420
point 400 500
page=$(shot_when r3-03-turn-files settled on_turn_files_page)
has_colour "$page" 500x16+150+290 99,36,16 || fail "the page lists no war waiting for red (see $page)"
click 400 296
# Blue's turn is shown again, then red plays day 2: the militia walks from the barracks onto blue's castle (three tiles east) and parks.
point 400 300
r3=$(shot_when r3-04-red-plays settled in_match)
tile_changed "$r3" 17 8 "$r1" || fail "the war from the list is not the war blue played (see $r3)"
click 140 100
press Return Right Right Right Return
point 400 300
shot_when r3-05-on-the-castle settled tile_changed 3 2 "$r3" >/dev/null
end_turn_and_leave r3-06 blue "$BLUE"
shot_when r3-07-menu-again on_menu >/dev/null
click 400 525
shot_when r3-08-quit on_question >/dev/null
press Return
gone "red after day 2"
send "$HOST_DATA" "$TO_BLUE" e2e-day2-red.dvt

# Blue watches red's turn at the computer's pace (a few commands, gone within two seconds: the unit
# tests pin the note and the pace), then ends its own.
as_joiner
start_joiner 2 "$TO_BLUE/e2e-day2-red.dvt"
point 400 300
b2=$(shot_when b2-01-blue-plays settled in_match)
tile_changed "$b2" 6 2 "$b1" || fail "red's militia is not on blue's castle in blue's view (see $b2)"
end_turn_and_leave b2-02 red "$RED"
gone "blue after day 2"
send "$JOIN_DATA" "$TO_RED" e2e-day2-blue.dvt

# Day 3: red's militia takes the castle. The last turn file goes out, then the statistics.
as_host
start_host_again 4 "$TO_RED/e2e-day2-blue.dvt"
shot_when r4-00-red-plays in_match >/dev/null
click 260 100 # the militia on blue's castle at tile 6,2
press c
shot_when r4-01-written turn_written >/dev/null
press space
s=$(shot_when r4-02-statistics on_statistics)
red_won "$s" || fail "red's statistics do not say red won (see $s)"
press space
gone "red after taking the castle"
send "$HOST_DATA" "$TO_BLUE" e2e-day3-red.dvt

# Blue sees the castle fall and the statistics (a notice instead means the file was refused).
as_joiner
start_joiner 3 "$TO_BLUE/e2e-day3-red.dvt"
statistics_or_notice() { on_statistics "$1" || on_notice "$1"; }
s=$(shot_when b3-00-statistics statistics_or_notice)
on_statistics "$s" || fail "blue's machine refused the turn file that took its castle (see $s)"
red_won "$s" || fail "blue's statistics do not say red won (see $s)"
press space
gone "blue after the war"

# Both machines keep the same record of the war, and it checks out.
same_records e2e
echo "PASS"
