#!/usr/bin/env bash
# The intro, the main menu, help, credits and the quit question of the real game.
source "$(dirname "$0")/lib/common.sh"

game_folder
start_game
logo=$(shot_when 01-logo on_logo)
expect_pixel "$logo" 5 5 255,255,255                          # white around the logo
expect_pixel "$logo" 397 306 "$(pixel GFX/logo.tga 241 270)" 8 # the logo's middle at (156,36)

press space
title=$(shot_when 02-title on_title)
expect_pixel "$title" 400 300 "$(pixel GFX/title.tga 400 300)" 8

press space
menu=$(shot_when 03-menu on_menu)
expect_pixel "$menu" 100 100 "$(pixel GFX/background.tga 100 100)" 8 # the backdrop
expect_pixel "$menu" 260 20 "$(pixel GFX/menu.tga 11 12)" 8           # the panel at (249,8)
expect_pixel "$menu" 400 75 "$(pixel GFX/play.tga 150 25)" 8          # the play button

click 400 225 # help
page=$(shot_when 04-help1 on_help_page_1)
expect_pixel "$page" 159 174 "$(pixel GFX/helppage1.tga 100 100)" 8
press space
page=$(shot_when 05-help2 on_help_page_2)
expect_pixel "$page" 135 175 "$(pixel GFX/helppage2.tga 100 100)" 8
press space
shot_when 06-menu-again on_menu >/dev/null

click 400 375 # credits
page=$(shot_when 07-credits on_credits)
expect_pixel "$page" 263 224 "$(pixel GFX/creditspage.tga 100 100)" 8
press space
shot_when 07-menu-after-credits on_menu >/dev/null

click 400 525 # exit: "Do you want to quit?"
box=$(shot_when 08-quit-question on_question)
expect_pixel "$box" 245 200 "$(pixel GFX/box.tga 10 10)" 8
expect_pixel "$box" 100 100 0,0,0 # nothing but the box is drawn
press Escape                       # no: back to the menu
shot_when 09-menu-after-no on_menu >/dev/null

click 400 525
shot_when 10-quit-again on_question >/dev/null
press Return # yes
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "menu, help, credits and quit work"
