#!/usr/bin/env bash
# A whole short war with real keys and clicks: red and blue buy a Militia each, red walks to the
# blue Militia and attacks it, the Militia answers, red takes the blue castle and the statistics
# screen names red.
source "$(dirname "$0")/lib/common.sh"

# Middle of map tile (x, y) on screen; the fixture map is 20 x 11, so the view never scrolls.
tile_x() { echo $(($1 * 40 + 20)); }
tile_y() { echo $(($1 * 40 + 20)); }
click_tile() { tap "$(tile_x "$1")" "$(tile_y "$2")"; }

# Keys and clicks held long enough that a game starved of processor time still sees them: the
# match reads key and button state once per tick, and a press it never sees is lost.
hold() {
  local k
  for k in "$@"; do
    xdotool keydown "$k"
    sleep 0.3
    xdotool keyup "$k"
    sleep 0.25
  done
}
tap() {
  xdotool mousemove --window "$WID" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.25
}

# "X Y R,G,B" of the first pixel of a picture that is not the mask colour, scanning from its middle row.
ink() {
  convert "$1" -auto-orient -depth 8 txt:- |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p' |
    awk -v row="$2" '$2 >= row && !($3 == 255 && $4 == 0 && $5 == 255) { print $1, $2, $3 "," $4 "," $5; exit }'
}

# expect_pixel, refusing a colour that is not "r,g,b" (an empty one would compare as nothing).
check_pixel() {
  [[ "$4" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || fail "no colour to compare at ($2,$3): '$4'"
  expect_pixel "$@"
}

# True when some pixel of the rectangle x,y,w,h has the colour (exactly).
expect_colour() { has_colour "$1" "$2" "$3" || fail "no $3 in $2 of $(basename "$1") ($4)"; }
expect_no_colour() { ! has_colour "$1" "$2" "$3" || fail "$3 in $2 of $(basename "$1") ($4)"; }

GOLD=156,103,0
RED=255,50,50
BLUE=0,0,200

game_folder
cp "$SOURCE_DIR/tests/fixtures/war.txt" maps/war.txt
./mapc maps/war.txt >/dev/null
[ "$(stat -c %s maps/war.zem)" -eq $((2 + 20 * 11)) ] || fail "mapc did not compile the fixture map"

start_game maps/war.zem
sleep 1
hold Return # the setup screen: income 1000, every kind, no day limit
sleep 1
shot 01-red-turn >/dev/null

# Red buys a Militia at its barracks (3,5).
click_tile 3 5
sleep 0.3
hold Return
sleep 0.6
dialog=$(shot 02-buy-dialog)
read -r px py panel <<<"$(ink GFX/buyUnit.tga 20)"
check_pixel "$dialog" $((166 + px)) $((145 + py)) "$panel" 8
read -r mx my militia <<<"$(ink GFX/militia1.tga 10)"
check_pixel "$dialog" $((380 + mx)) $((280 + my)) "$militia" 8 # the chosen kind, large
expect_colour "$dialog" 150x16+150+480 $GOLD "the money line"
hold Return
sleep 0.6
bought=$(shot 03-red-bought)
check_pixel "$bought" $((120 + mx)) $((200 + my)) "$militia" 8

# Blue's turn: it buys a Militia at its barracks (7,5).
hold r
sleep 0.6
click_tile 7 5
sleep 0.3
hold Return
sleep 0.6
hold Return
sleep 0.6
read -r bx by blueMilitia <<<"$(ink GFX/militia2.tga 10)"
check_pixel "$(shot 04-blue-bought)" $((280 + bx)) $((200 + by)) "$blueMilitia" 8

# Red's second day: its Militia walks three tiles east, next to the blue one, and attacks it.
hold r
sleep 0.6
click_tile 3 5
sleep 0.3
hold Return # move
sleep 0.3
hold Right Right Right
sleep 0.3
walked=$(shot 05-red-walked)
check_pixel "$walked" $((240 + mx)) $((200 + my)) "$militia" 8
hold a
sleep 0.4
click_tile 7 5
sleep 0.6
question=$(shot 06-attack-question)
read -r qx qy boxInk <<<"$(ink GFX/box.tga 20)"
check_pixel "$question" $((235 + qx)) $((190 + qy)) "$boxInk" 8
hold Return # yes: 38 damage, one life point every second tick
sleep 1
striking=$(shot 07-striking)
expect_colour "$striking" 300x16+370+500 $GOLD "the damage prompt"
# The target's small bar (at the foot of tile (7,5)) has lost its right end.
read -r lx ly lifebar <<<"$(ink GFX/lifebar.tga 0)"
check_pixel "$striking" $((280 + lx)) $((236 + ly)) "$lifebar" 8
[ "$(pixel "$striking" 319 $((236 + ly)))" != "$(pixel GFX/lifebar.tga 39 "$ly")" ] || fail "the target's life bar is still full"
# The strike (77 ticks) and the answer (61 ticks) show their damage prompt until they are over.
for _ in $(seq 60); do
  has_colour "$(shot 07-fighting)" 300x16+370+500 $GOLD || break
  sleep 0.25
done
sleep 0.3
after=$(shot 08-after-fight)
# The Militia answered with 30: red's Militia has 70 life, the panel's big bar is 70 pixels wide.
read -r gx gy bigbar <<<"$(ink GFX/lifebarBig.tga 0)"
check_pixel "$after" $((135 + 69)) $((575 + gy)) "$(pixel GFX/lifebarBig.tga 69 "$gy")" 8
[ "$(pixel "$after" $((135 + 70)) $((575 + gy)))" != "$(pixel GFX/lifebarBig.tga 70 "$gy")" ] ||
  fail "red's Militia did not take 30 damage"

# Blue waits; on red's third day the Militia steps onto the blue castle (6,4).
hold r
sleep 0.5
hold r
sleep 0.5
click_tile 6 5
sleep 0.3
hold Return Up
sleep 0.3
hold Return # park
sleep 0.3
hold r
sleep 0.5
hold r
sleep 0.8
# Red's fourth day: the Militia starts its turn on the castle with full move points.
ready=$(shot 09-ready-to-capture)
read -r cx cy captureInk <<<"$(ink GFX/capture1.tga 20)"
check_pixel "$ready" $((370 + cx)) $((550 + cy)) "$captureInk" 8
hold c
sleep 1.5
stats=$(shot 10-statistics)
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
hold space
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "a war from the first purchase to the captured castle"
