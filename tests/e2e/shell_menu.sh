#!/usr/bin/env bash
# The intro, the main menu, help, credits and the quit question of the real game.
source "$(dirname "$0")/lib/common.sh"

game_folder
start_game
sleep 1
logo=$(shot 01-logo)
expect_pixel "$logo" 5 5 255,255,255                          # white around the logo
expect_pixel "$logo" 397 306 "$(pixel GFX/logo.tga 241 270)" 8 # the logo's middle at (156,36)

press space
sleep 1
title=$(shot 02-title)
expect_pixel "$title" 400 300 "$(pixel GFX/title.tga 400 300)" 8

press space
sleep 1
menu=$(shot 03-menu)
expect_pixel "$menu" 100 100 "$(pixel GFX/background.tga 100 100)" 8 # the backdrop
expect_pixel "$menu" 260 20 "$(pixel GFX/menu.tga 11 12)" 8           # the panel at (249,8)
expect_pixel "$menu" 400 75 "$(pixel GFX/play.tga 150 25)" 8          # the play button

click 400 225 # help
sleep 1
page=$(shot 04-help1)
expect_pixel "$page" 159 174 "$(pixel GFX/helppage1.tga 100 100)" 8
press space
sleep 1.5
page=$(shot 05-help2)
expect_pixel "$page" 135 175 "$(pixel GFX/helppage2.tga 100 100)" 8
press space
sleep 1
expect_pixel "$(shot 06-menu-again)" 260 20 "$(pixel GFX/menu.tga 11 12)" 8

click 400 375 # credits
sleep 1
page=$(shot 07-credits)
expect_pixel "$page" 263 224 "$(pixel GFX/creditspage.tga 100 100)" 8
press space
sleep 1

click 400 525 # exit: "Do you want to quit?"
sleep 0.5
box=$(shot 08-quit-question)
expect_pixel "$box" 245 200 "$(pixel GFX/box.tga 10 10)" 8
expect_pixel "$box" 100 100 0,0,0 # nothing but the box is drawn
press Escape                       # no: back to the menu
sleep 0.5
expect_pixel "$(shot 09-menu-after-no)" 260 20 "$(pixel GFX/menu.tga 11 12)" 8

click 400 525
sleep 0.5
press Return # yes
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "menu, help, credits and quit work"
