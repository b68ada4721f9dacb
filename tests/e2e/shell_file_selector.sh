#!/usr/bin/env bash
# The play button opens the library's file selector; Cancel (ESC) returns to the menu, and OK on the
# path it opens with leads to the setup screen of maps/MicroZem.zem.
source "$(dirname "$0")/lib/common.sh"

# The library's file selector covers the screen in white, its list in the middle.
menu_panel="$(gfx_pixel menu 11 12)"
selector_open() { pixel_near "$1" 100 300 255,255,255 && pixel_near "$1" 400 560 255,255,255; }

game_folder
start_game
shot_when 00-logo on_logo >/dev/null
press space
shot_when 00-title on_title >/dev/null
press space
shot_when 00-menu on_menu >/dev/null
click 400 75 # play
shot_when 01-file-selector selector_open >/dev/null
press Escape
expect_pixel "$(shot_when 02-menu on_menu)" 260 20 "$menu_panel" 8

# Once more, and take the path it offers: the setup screen opens (its panel at 52,162).
click 400 75
shot_when 02-file-selector-again selector_open >/dev/null
press Return
setup=$(shot_when 03-setup-screen on_setup)
expect_pixel "$setup" 70 180 "$(pixel GFX/mapSelect.tga 18 18)" 8
press Escape # cancel the setup screen: back to the menu
shot_when 04-menu on_menu >/dev/null
click 400 525
shot_when 05-quit-question on_question >/dev/null
press Return
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "file selector opens and cancels"
