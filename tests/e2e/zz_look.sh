source "$(dirname "$0")/lib/common.sh"
game_folder
small_map maps/e2e.zem
PORT=$((20000 + RANDOM % 20000))
start_display
HD=$DISPLAY; XVFB_PID=""
./Dravik --host=$PORT maps/e2e.zem >"$ARTIFACTS/host.txt" 2>&1 &
HP=$!; GAME_PID=$HP
wait_game_window; HW=$WID
shot_when setup on_setup >/dev/null
start_display
JD=$DISPLAY
XDG_DATA_HOME=$SCRATCH/j ./Dravik --join=127.0.0.1:$PORT >"$ARTIFACTS/join.txt" 2>&1 &
JP=$!
sleep 12
shot joiner-before
DISPLAY=$HD; WID=$HW
press Return
sleep 3
shot host-after
DISPLAY=$JD
shot joiner-after
kill $JP $HP
echo PASS
