#!/usr/bin/env bash
# The play button opens the library's file selector; Cancel (ESC) returns to the menu, and OK on the
# path it opens with leads to the setup screen of maps/MicroZem.zem.
source "$(dirname "$0")/lib/common.sh"

game_folder
start_game
sleep 0.8
press space
sleep 0.8
press space
sleep 1
click 400 75 # play
sleep 1
selector=$(shot 01-file-selector)
if [ "$(pixel "$selector" 260 20)" = "$(pixel GFX/menu.tga 11 12)" ]; then fail "the file selector did not open"; fi
press Escape
sleep 1
expect_pixel "$(shot 02-menu)" 260 20 "$(pixel GFX/menu.tga 11 12)" 8

# Once more, and take the path it offers: the setup screen opens (its panel at 52,162).
click 400 75
sleep 1
press Return
sleep 1.5
setup=$(shot 03-setup-screen)
expect_pixel "$setup" 70 180 "$(pixel GFX/mapSelect.tga 18 18)" 8
press Escape # cancel the setup screen: back to the menu
sleep 1
expect_pixel "$(shot 04-menu)" 260 20 "$(pixel GFX/menu.tga 11 12)" 8
click 400 525
sleep 0.5
press Return
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "file selector opens and cancels"
