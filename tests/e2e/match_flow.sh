#!/usr/bin/env bash
# A match from the setup screen to the statistics screen: confirm the setup, see red's turn on
# its castle, end the round to blue's view, leave through "Back to main menu?" and see the
# statistics name blue before the game ends cleanly.
source "$(dirname "$0")/lib/common.sh"

game_folder

# The shipped small map when there is one, otherwise a map of our own: 30 x 20 grassland with
# one castle each.
map=maps/MicroZem.zem
if [ ! -f "$map" ]; then
  mkdir -p maps
  map=maps/flow.zem
  {
    printf '\036\024'
    for ((i = 0; i < 600; i++)); do
      case $i in
      425) printf '\027' ;; # red castle at (5, 14)
      114) printf '\030' ;; # blue castle at (24, 3)
      *) printf '\016' ;;
      esac
    done
  } >"$map"
fi

# Where each castle is (the last one in row order) and where the first views put it on screen.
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

red_colour=255,50,50
blue_colour=0,0,200
turn_line=150x18+255+455 # "Player1's turn" / "Player2's turn"

start_game "$map"
xdotool mousemove --window "$WID" 620 560 # inside the panel, away from buttons and scroll bands
setup=$(shot_when 1-setup on_setup)
has_colour "$setup" 130x20+150+427 99,36,16 || fail "no income on the setup screen"

press Return
match=$(shot_when 2-red-turn has_colour "$turn_line" "$red_colour")
[ "$(count_colour "$match" "$turn_line" "$red_colour")" -gt 0 ] || fail "no Player1's turn in red"
[ "$(count_colour "$match" "$turn_line" "$blue_colour")" -eq 0 ] || fail "blue in red's turn line"
diff=$(region_difference "$match" "$redX" "$redY" GFX/tiles.tga $((23 * 40)) 0 40 40)
[ "$diff" = "0" ] || fail "red's castle is not at $redX,$redY ($diff pixels differ)"

press r
match=$(shot_when 3-blue-turn has_colour "$turn_line" "$blue_colour")
[ "$(count_colour "$match" "$turn_line" "$blue_colour")" -gt 0 ] || fail "no Player2's turn in blue"
[ "$(count_colour "$match" "$turn_line" "$red_colour")" -eq 0 ] || fail "red in blue's turn line"
diff=$(region_difference "$match" "$blueX" "$blueY" GFX/tiles.tga $((24 * 40)) 0 40 40)
[ "$diff" = "0" ] || fail "blue's castle is not at $blueX,$blueY ($diff pixels differ)"

press Escape
box=$(shot_when 4-back-to-menu on_question)
has_colour "$box" 330x20+235+250 156,103,0 || fail "no question box"

press Return
statistics=$(shot_when 5-statistics on_statistics)
[ "$(count_colour "$statistics" 500x20+150+80 "$blue_colour")" -gt 0 ] || fail "the statistics do not name blue"
[ "$(count_colour "$statistics" 500x20+150+80 "$red_colour")" -eq 0 ] || fail "red in the winner line"

press space # kept until the statistics have stood their second
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS, expected 0"
echo "a match runs from the setup screen to the statistics screen"
