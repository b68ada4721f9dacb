#!/usr/bin/env bash
# A war between two machines, in the real game: two game processes on loopback, each on a display of
# its own. The host waits with its addresses and join code on its sheet, and the joining machine joins
# with the same --code (its Network page is looked at first). The host buys a militia and ends its
# turn while the joining machine watches it come; the joining machine plays its own turn; it is
# killed, the host saves and waits, and it comes back with the same --join and --code to the war as
# it stood; "Back to main menu?" on one machine ends the war on both, and both keep the same record.
source "$(dirname "$0")/lib/common.sh"

game_folder
small_map maps/e2e.zem
PORT=$((20000 + RANDOM % 20000))
CODE=E2EWAR
trap 'stop_machines; cleanup' EXIT

# The Network page: the joining side's fields (address, code, port) and the two buttons.
on_network_page() {
  pixel_near "$1" 600 262 248,238,210 && pixel_near "$1" 600 302 248,238,210 &&
    shows "$1" 165 420 "$RUN_DIR/GFX/host1.tga" && shows "$1" 445 420 "$RUN_DIR/GFX/join1.tga" &&
    shows "$1" 605 420 "$RUN_DIR/GFX/watch1.tga"
}

# The host: the setup screen shows blue played at the other machine; then it waits for it.
start_host --host=$PORT --code=$CODE maps/e2e.zem
s=$(shot_when 00-host-setup on_setup)
pixel_near "$s" 434 114 206,214,170 || fail "blue's row does not show the other machine chosen (see $s)"
press Return
h=$(shot_when 01-host-waits waiting)
# Under the sheet's first line, what the other player needs: the addresses and port, and the code in gold.
has_colour "$h" 300x16+250+230 99,36,16 || fail "the host's sheet shows no address (see $h)"
has_colour "$h" 200x16+300+250 156,103,0 || fail "the host's sheet shows no join code (see $h)"

# The main menu's Network page on the joining machine's display, looked at once: this machine's
# addresses and a made-up code on the host's side, the address, code and port fields on the other.
join_display
start_joiner 0
shot_when 02-joiner-logo on_logo >/dev/null
press space
shot_when 02-joiner-title on_title >/dev/null
press space
shot_when 02-joiner-menu on_menu >/dev/null
click 112 300
page=$(shot_when 02-network-page settled on_network_page)
has_colour "$page" 180x16+176+254 99,36,16 || fail "the Network page shows none of this machine's addresses (see $page)"
has_colour "$page" 180x16+176+294 99,36,16 || fail "the Network page's host side has no code made up (see $page)"
press Escape
shot_when 02-joiner-menu-again on_menu >/dev/null
click 400 525
shot_when 02-joiner-quit on_question >/dev/null
press Return
wait "$JOIN_PID" || fail "the game did not end well after the Network page"

# The joining machine, with the host's address and code: no map of its own; it shows red's turn
# played at the host.
start_joiner 1 --join=127.0.0.1:$PORT --code=$CODE
j1=$(shot_when 02-joiner-sees-red settled red_remote)
as_host
shot_when 03-host-plays-red in_match >/dev/null

# The host buys a militia at its barracks (3,2): the joining machine sees it come before the turn ends.
click 140 100
press Return
shot_when 04-host-buy-dialog on_buy_dialog >/dev/null
press Return
shot_when 05-host-bought in_match >/dev/null
as_joiner
shot_when 06-joiner-sees-militia tile_changed 3 2 "$j1" >/dev/null
as_host
press r
shot_when 07-host-sees-blue blue_remote >/dev/null

# The joining machine plays blue: it buys at its barracks (20,9), seen at (16,8) in blue's view.
as_joiner
jb=$(shot_when 08-joiner-plays-blue settled in_match)
blue_turn "$jb" || fail "the joining machine is not in blue's turn (see $jb)"
click 660 340
press Return
shot_when 09-joiner-buy-dialog on_buy_dialog >/dev/null
press Return
# The pointer leaves the militia, and the game draws it away from there before the picture is kept.
point 400 300
j2=$(shot_when 10-joiner-bought settled tile_changed 16 8 "$jb")
press r
shot_when 11-joiner-sees-red-again red_remote >/dev/null
as_host
shot_when 12-host-red-again in_match >/dev/null

# The joining machine dies: the host saves the war at once and waits for it.
kill -9 "$JOIN_PID"
wait "$JOIN_PID" 2>/dev/null || true
JOIN_PID=""
as_host
h=$(shot_when 13-host-waits-again waiting)
ls "$GAME_DIR/maps/e2e.zem.sav" >/dev/null || fail "the host did not save the war when the other machine went away"
# Nothing of the war is played meanwhile: its buttons are drawn disabled.
in_others_turn "$h" || fail "the host's war buttons are live while it waits (see $h)"

# It comes back with --join and the same code and receives the war as it stands: red ends its turn,
# and blue's own view shows its militia where it was bought.
start_joiner 2 --join=127.0.0.1:$PORT --code=$CODE
shot_when 14-joiner-back red_remote >/dev/null
as_host
shot_when 15-host-plays-on in_match >/dev/null
press r
as_joiner
j3=$(shot_when 16-joiner-blue-again settled in_match)
tile_same "$j3" 16 8 "$j2" || fail "blue's militia is not where it was before the drop (see $j3 and $j2)"

# Leaving on the joining machine ends the war on both: the host is told, and both show statistics.
press Escape
shot_when 17-joiner-leave-question on_question >/dev/null
press Return
shot_when 18-joiner-statistics on_statistics >/dev/null
as_host
shot_when 19-host-told on_notice >/dev/null
press Return
shot_when 20-host-statistics on_statistics >/dev/null

# Both machines keep the same record of the war, and it checks out.
same_records e2e
montage -font DejaVu-Sans -label '%t' -tile 4x -geometry 400x300+4+4 "$ARTIFACTS"/*.png "$ARTIFACTS/contact-sheet.png" 2>/dev/null || true
echo "PASS"
