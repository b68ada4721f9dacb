#!/usr/bin/env bash
# A whole short war with real keys and clicks: red and blue buy a Militia each, red walks to the
# blue Militia and attacks it, the Militia answers, red takes the blue castle and the statistics
# screen names red.
source "$(dirname "$0")/lib/common.sh"

# Middle of map tile (x, y) on screen; the fixture map is 20 x 11, so the view never scrolls.
tile_x() { echo $(($1 * 40 + 20)); }
tile_y() { echo $(($1 * 40 + 20)); }
click_tile() { click "$(tile_x "$1")" "$(tile_y "$2")"; }

# Keys and clicks held long enough that a game starved of processor time still sees them: the
# match reads key and button state once per tick, and a press it never sees is lost.
HOLD_SECONDS=0.3

# expect_pixel, refusing a colour that is not "r,g,b" (an empty one would compare as nothing).
check_pixel() {
  [[ "$4" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || fail "no colour to compare at ($2,$3): '$4'"
  expect_pixel "$@"
}

# True when some pixel of the rectangle x,y,w,h has the colour (exactly).
expect_colour() { has_colour "$1" "$2" "$3" || fail "no $3 in $2 of $(basename "$1") ($4)"; }
expect_no_colour() { ! has_colour "$1" "$2" "$3" || fail "$3 in $2 of $(basename "$1") ($4)"; }

# Whose turn the player column names.
turn_line=150x18+255+455
red_turn() { shot_when "$1" has_colour $turn_line $RED >/dev/null; }
blue_turn() { shot_when "$1" has_colour $turn_line $BLUE >/dev/null; }
# The button the action column shows at (370, 450) for what is chosen.
action() { shot_when "$1" shows 370 450 "GFX/$2.tga" >/dev/null; }

GOLD=156,103,0
RED=255,50,50
BLUE=0,0,200

game_folder
cp "$SOURCE_DIR/tests/fixtures/war.txt" maps/war.txt
./mapc maps/war.txt >/dev/null
[ "$(stat -c %s maps/war.zem)" -eq $((2 + 20 * 11)) ] || fail "mapc did not compile the fixture map"

start_game maps/war.zem
shot_when 00-setup on_setup >/dev/null
press Return # the setup screen: income 1000, every kind, no day limit
red_turn 01-red-turn

# Red buys a Militia at its barracks (3,5).
click_tile 3 5
action 02-barracks buy1
press Return
read -r px py panel <<<"$(ink GFX/buyUnit.tga 20)"
read -r mx my militia <<<"$(ink GFX/militia1.tga 10)"
dialog=$(shot_when 02-buy-dialog pixel_near $((380 + mx)) $((280 + my)) "$militia" 8) # the chosen kind, large
check_pixel "$dialog" $((166 + px)) $((145 + py)) "$panel" 8
check_pixel "$dialog" $((380 + mx)) $((280 + my)) "$militia" 8
expect_colour "$dialog" 150x16+150+480 $GOLD "the money line"
press Return
# The Militia stands on the barracks once the dialog has closed.
shot_when 03-dialog-closed not on_buy_dialog >/dev/null
bought=$(shot_when 03-red-bought pixel_near $((120 + mx)) $((200 + my)) "$militia" 8)
check_pixel "$bought" $((120 + mx)) $((200 + my)) "$militia" 8

# Blue's turn: it buys a Militia at its barracks (7,5).
press r
blue_turn 04-blue-turn
click_tile 7 5
action 04-blue-barracks buy1
press Return
shot_when 04-blue-buy-dialog on_buy_dialog >/dev/null
press Return
shot_when 04-blue-dialog-closed not on_buy_dialog >/dev/null
read -r bx by blueMilitia <<<"$(ink GFX/militia2.tga 10)"
[[ "$blueMilitia" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || fail "no ink in militia2.tga"
shot_when 04-blue-bought pixel_near $((280 + bx)) $((200 + by)) "$blueMilitia" 8 >/dev/null

# Red's second day: its Militia walks three tiles east, next to the blue one, and attacks it.
press r
red_turn 05-red-second-day
click_tile 3 5
action 05-militia-chosen movebutton1
press Return # move
action 05-moving park1
press Right Right Right
walked=$(shot_when 05-red-walked pixel_near $((240 + mx)) $((200 + my)) "$militia" 8)
check_pixel "$walked" $((240 + mx)) $((200 + my)) "$militia" 8
press a
action 05-picking-target cancel1
click_tile 7 5
question=$(shot_when 06-attack-question on_question)
read -r qx qy boxInk <<<"$(ink GFX/box.tga 20)"
check_pixel "$question" $((235 + qx)) $((190 + qy)) "$boxInk" 8
press Return # yes: 38 damage, one life point every second tick
# The target's small bar (at the foot of tile (7,5)) loses its right end while the damage prompt shows.
read -r lx ly lifebar <<<"$(ink GFX/lifebar.tga 0)"
full_end="$(pixel GFX/lifebar.tga 39 "$ly")"
target_hit() { has_colour "$1" 300x16+370+500 $GOLD && ! pixel_near "$1" 319 $((236 + ly)) "$full_end"; }
striking=$(shot_when 07-striking target_hit)
expect_colour "$striking" 300x16+370+500 $GOLD "the damage prompt"
check_pixel "$striking" $((280 + lx)) $((236 + ly)) "$lifebar" 8
# The strike (77 ticks) and the answer (61 ticks) show their damage prompt until they are over.
shot_when 07-fight-over not has_colour 300x16+370+500 $GOLD >/dev/null
# The Militia answered with 30: red's Militia has 70 life, the panel's big bar is 70 pixels wide.
read -r gx gy bigbar <<<"$(ink GFX/lifebarBig.tga 0)"
bar_end="$(pixel GFX/lifebarBig.tga 69 "$gy")"
past_end="$(pixel GFX/lifebarBig.tga 70 "$gy")"
bar_at_70() { pixel_near "$1" $((135 + 69)) $((575 + gy)) "$bar_end" 8 && ! pixel_near "$1" $((135 + 70)) $((575 + gy)) "$past_end"; }
after=$(shot_when 08-after-fight bar_at_70)
check_pixel "$after" $((135 + 69)) $((575 + gy)) "$bar_end" 8
[ "$(pixel "$after" $((135 + 70)) $((575 + gy)))" != "$past_end" ] || fail "red's Militia did not take 30 damage"

# Blue waits; on red's third day the Militia steps onto the blue castle (6,4).
press r
blue_turn 08-blue-third-day
press r
red_turn 08-red-third-day
click_tile 6 5
action 08-militia-chosen movebutton1
press Return
action 08-moving park1
press Up
shot_when 08-on-castle pixel_near $((240 + mx)) $((160 + my)) "$militia" 8 >/dev/null
press Return # park
shot_when 08-parked not shows 370 450 GFX/park1.tga >/dev/null
press r
blue_turn 09-blue-fourth-day
press r
# Red's fourth day: the Militia starts its turn on the castle with full move points.
read -r cx cy captureInk <<<"$(ink GFX/capture1.tga 20)"
ready=$(shot_when 09-ready-to-capture pixel_near $((370 + cx)) $((550 + cy)) "$captureInk" 8)
check_pixel "$ready" $((370 + cx)) $((550 + cy)) "$captureInk" 8
press c
stats=$(shot_when 10-statistics on_statistics)
expect_colour "$stats" 400x20+200+80 $RED "the winner line names red"
expect_no_colour "$stats" 400x20+200+80 $BLUE "the winner line"
expect_colour "$stats" 200x16+300+150 $RED "red's column head"
expect_colour "$stats" 200x16+540+150 $BLUE "blue's column head"
for y in 180 210 240 270 300 330; do
  expect_colour "$stats" 100x16+350+$y $GOLD "red's value at y $y"
  expect_colour "$stats" 100x16+590+$y $GOLD "blue's value at y $y"
done
# The values are centred at x 400 (red) and 640 (blue): the same number draws the same gold pixels,
# wherever it stands on the backdrop.
value_crop() {
  local file="$SCRATCH/value-$1-$2.png"
  convert "$stats" -crop 80x18+$(($1 - 40))+"$2" +repage -fill black +opaque "rgb($GOLD)" \
    -fill white -opaque "rgb($GOLD)" "$file"
  echo "$file"
}
same() { [ "$(compare -metric AE "$(value_crop "$1" "$2")" "$(value_crop "$3" "$4")" null: 2>&1)" = 0 ]; }
same 400 210 640 210 || fail "both players built one unit"
same 400 270 400 210 || fail "red attacked once"
for cell in "400 240" "640 270" "640 330"; do
  same 640 240 $cell || fail "no kill on either side, no blue attack, no blue step ($cell)"
done
! same 400 240 400 270 || fail "red's attacks should read 1, its kills 0"
! same 400 300 640 300 || fail "red caused 380$ of damage, blue 300$"
! same 400 180 640 180 || fail "red spent 1000$, blue 1380$ with its repairs"
press space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "a war from the first purchase to the captured castle"
