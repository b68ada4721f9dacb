#!/usr/bin/env bash
# A war between two machines over a poor link, in the real game: the joining machine reaches the host
# through link_relay, 100 ms each way, 5 % of the datagrams lost and 2 % held back behind those that
# follow. Each machine plays a turn (a militia bought, the turn ended) and the other sees it. Then the
# link is cut both ways for 10 s: both machines show the waiting sheet and the host saves the war;
# once the link is back they find each other by themselves, with nobody joining again by hand, and
# the war goes on as it stood: the host ends its turn, and the joining machine plays blue with its
# militia where it was. Both keep the same record.
source "$(dirname "$0")/lib/common.sh"

: "${LINK_RELAY:?LINK_RELAY must name the link_relay program}"
game_folder
small_map maps/e2e.zem
PORT=$((20000 + RANDOM % 20000))
CODE=LINKWAR
# The link's losses differ from run to run; the seed is told, to play the same fates again.
SEED=${LINK_SEED:-$RANDOM}
echo "the link's seed: $SEED"
RELAY_PID=""
trap 'stop_process "$RELAY_PID"; stop_machines; cleanup' EXIT

# Back in the war after the cut: the sheet gone, and the screen as TEST wants it.
back() { ! waiting "$1" && "$2" "$1"; }
relay_told() { grep -q "$1" "$ARTIFACTS/relay.txt"; }

start_host --host=$PORT --code=$CODE maps/e2e.zem
shot_when 00-host-setup on_setup >/dev/null
press Return
shot_when 01-host-waits waiting >/dev/null

# The link: the relay passes the joining machine's datagrams on to the host and the answers back.
"$LINK_RELAY" --target=127.0.0.1:$PORT --delay-ms=100 --loss=0.05 --reorder=0.02 --cut-for-ms=10000 \
  --seed="$SEED" 2>"$ARTIFACTS/relay.txt" &
RELAY_PID=$!
wait_for "the relay's port" relay_told "UDP port"
RELAY_PORT=$(sed -nE 's/.*UDP port ([0-9]+).*/\1/p' "$ARTIFACTS/relay.txt")

# Red's turn at the host: a militia bought at its barracks (3,2), seen on the joining machine.
join_display
start_joiner 1 --join="127.0.0.1:$RELAY_PORT" --code=$CODE
j1=$(shot_when 02-joiner-sees-red settled red_remote)
as_host
shot_when 03-host-plays-red in_match >/dev/null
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

# Blue's turn at the joining machine: a militia bought at its barracks (20,9), seen at (16,8).
as_joiner
jb=$(shot_when 08-joiner-plays-blue settled in_match)
blue_turn "$jb" || fail "the joining machine is not in blue's turn (see $jb)"
click 660 340
press Return
shot_when 09-joiner-buy-dialog on_buy_dialog >/dev/null
press Return
point 400 300
j2=$(shot_when 10-joiner-bought settled tile_changed 16 8 "$jb")
press r
shot_when 11-joiner-sees-red-again red_remote >/dev/null
as_host
shot_when 12-host-red-again in_match >/dev/null

# The cut, once both machines are in red's turn: both notice it and wait, and the host saves the war.
kill -USR1 "$RELAY_PID"
wait_for "the relay's cut" relay_told "cut for"
cut_at=$(now_ms)
as_host
h=$(shot_when 13-host-waits-in-cut waiting)
in_others_turn "$h" || fail "the host's war buttons are live while it waits (see $h)"
ls "$GAME_DIR/maps/e2e.zem.sav" >/dev/null || fail "the host did not save the war when the link was cut"
as_joiner
shot_when 14-joiner-waits-in-cut waiting >/dev/null

# The link comes back: the war goes on by itself on both machines.
shot_when 15-joiner-back back red_remote >/dev/null
echo "the joining machine back in the war $(($(now_ms) - cut_at)) ms after the cut began"
as_host
shot_when 16-host-back back in_match >/dev/null
press r
shot_when 17-host-sees-blue blue_remote >/dev/null
as_joiner
j3=$(shot_when 18-joiner-blue-after-cut settled in_match)
blue_turn "$j3" || fail "the joining machine is not in blue's turn after the cut (see $j3)"
tile_same "$j3" 16 8 "$j2" || fail "blue's militia is not where it was before the cut (see $j3 and $j2)"

# Leaving on the joining machine ends the war on both, and both keep the same record.
press Escape
shot_when 19-joiner-leave-question on_question >/dev/null
press Return
shot_when 20-joiner-statistics on_statistics >/dev/null
as_host
shot_when 21-host-told on_notice >/dev/null
press Return
shot_when 22-host-statistics on_statistics >/dev/null
same_records e2e

# The relay's tally: datagrams went both ways after the cut, and the cut took some either way.
stop_process "$RELAY_PID"
wait "$RELAY_PID" 2>/dev/null || true
RELAY_PID=""
sed -n 's/^link_relay: //p' "$ARTIFACTS/relay.txt"
for way in "toward the target" "back"; do
  line="$(grep "link_relay: $way:" "$ARTIFACTS/relay.txt")" || fail "the relay told nothing $way"
  [[ "$line" =~ \(([0-9]+)\ after\ the\ cut\).*\ ([0-9]+)\ cut, ]] || fail "the relay told no cut $way"
  [ "${BASH_REMATCH[2]}" -gt 0 ] || fail "nothing was on the link $way while it was cut"
  [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "nothing went $way after the cut"
done
montage -font DejaVu-Sans -label '%t' -tile 4x -geometry 400x300+4+4 "$ARTIFACTS"/*.png "$ARTIFACTS/contact-sheet.png" 2>/dev/null || true
echo "PASS"
