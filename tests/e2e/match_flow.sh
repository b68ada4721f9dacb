#!/usr/bin/env bash
# A match from the setup screen to the statistics screen: confirm the setup, see red's turn on
# its castle, end the round to blue's view, leave through "Back to main menu?" and see the
# statistics name blue before the game ends cleanly.
source "$(dirname "$0")/lib/common.sh"
e2e_begin match_flow "$@"

# The shipped small map when there is one, otherwise a map of our own: 30 x 20 grassland with
# one castle each.
map="$RUN_DIR/maps/MicroZem.zem"
if [ ! -f "$map" ]; then
    map="$SHOTS/flow.zem"
    {
        printf '\x1e\x14'
        for ((i = 0; i < 600; i++)); do
            case $i in
            425) printf '\x17' ;; # red castle at (5, 14)
            114) printf '\x18' ;; # blue castle at (24, 3)
            *) printf '\x0e' ;;
            esac
        done
    } >"$map"
fi

# Where each castle is (the last one in row order) and where the match's first views put them.
read -r -a bytes <<<"$(od -An -v -tu1 "$map" | tr -s ' \n' ' ')"
width=${bytes[0]}
height=${bytes[1]}
red=-1
blue=-1
for ((i = 0; i < width * height; i++)); do
    case ${bytes[$((i + 2))]} in
    23) red=$i ;;
    24) blue=$i ;;
    esac
done
[ "$red" -ge 0 ] && [ "$blue" -ge 0 ] || fail "the map $map needs a castle for each player"

# Top-left pixel of a castle in the view centred on it.
castle_on_screen() {
    local x=$(($1 % width)) y=$(($1 / width))
    local sx=$((x - 10)) sy=$((y - 5))
    ((sx < 0)) && sx=0
    ((sy < 0)) && sy=0
    ((sx > width - 20)) && sx=$((width - 20))
    ((sy > height - 11)) && sy=$((height - 11))
    echo "$(((x - sx) * 40)) $(((y - sy) * 40))"
}
read -r redX redY <<<"$(castle_on_screen "$red")"
read -r blueX blueY <<<"$(castle_on_screen "$blue")"
tiles="$SHOTS/tiles.png"
to_png "$RUN_DIR/GFX/tiles.tga" "$tiles"

# Pixels of the player column's first line in red and in blue.
turn_colours() {
    echo "$(count_colour "$1" 255 455 150 18 255 50 50) $(count_colour "$1" 255 455 150 18 0 0 200)"
}

start_game "$map"
xdotool mousemove --window "$WID" 620 560 # inside the panel, away from buttons and scroll bands
sleep 0.5
shot 1-setup
[ "$(count_colour "$SHOTS/1-setup.png" 150 427 130 20 99 36 16)" -gt 0 ] || fail "no income on the setup screen"

press_key Return
sleep 1
shot 2-red-turn
read -r redText blueText <<<"$(turn_colours "$SHOTS/2-red-turn.png")"
[ "$redText" -gt 0 ] && [ "$blueText" -eq 0 ] || fail "expected Player1's turn in red (red $redText, blue $blueText)"
diff=$(region_difference "$SHOTS/2-red-turn.png" "$redX" "$redY" "$tiles" $((23 * 40)) 0 40 40)
[ "$diff" = "0" ] || fail "red's castle is not at $redX,$redY ($diff pixels differ)"

press_key r
sleep 1
shot 3-blue-turn
read -r redText blueText <<<"$(turn_colours "$SHOTS/3-blue-turn.png")"
[ "$blueText" -gt 0 ] && [ "$redText" -eq 0 ] || fail "expected Player2's turn in blue (red $redText, blue $blueText)"
diff=$(region_difference "$SHOTS/3-blue-turn.png" "$blueX" "$blueY" "$tiles" $((24 * 40)) 0 40 40)
[ "$diff" = "0" ] || fail "blue's castle is not at $blueX,$blueY ($diff pixels differ)"

press_key Escape
sleep 0.5
shot 4-back-to-menu
[ "$(count_colour "$SHOTS/4-back-to-menu.png" 235 250 330 20 156 103 0)" -gt 0 ] || fail "no question box"

press_key Return
sleep 0.5
shot 5-statistics
winnerBlue=$(count_colour "$SHOTS/5-statistics.png" 150 80 500 20 0 0 200)
winnerRed=$(count_colour "$SHOTS/5-statistics.png" 150 80 500 20 255 50 50)
[ "$winnerBlue" -gt 0 ] && [ "$winnerRed" -eq 0 ] || fail "the statistics do not name blue (blue $winnerBlue, red $winnerRed)"

sleep 1 # the statistics stay for at least a second
press_key space
wait_exit 10
echo "match flow passed"
