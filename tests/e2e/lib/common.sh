# Shared helpers for the end-to-end scripts: the real Dravik under a virtual X display, driven
# with xdotool and looked at through screenshots.
#
# Use from a script in tests/e2e/ (RUN_DIR, SOURCE_DIR and ARTIFACT_DIR come from ctest):
#
#   source "$(dirname "$0")/lib/common.sh"
#   e2e_begin my_test "$@"          # re-runs the script under xvfb-run; screenshots go to
#                                   # $ARTIFACT_DIR/my_test
#   start_game maps/MicroZem.zem    # starts ./Dravik in RUN_DIR and waits for its window
#   press_key Return                # one key press, held long enough for the game to see it
#   click_at 400 300                # one left click at window coordinates
#   shot setup                      # $SHOTS/setup.png
#   count_colour "$SHOTS/setup.png" 255 455 150 20 255 50 50    # pixels of one exact colour
#   wait_exit 10                    # waits for the game to end; fails on a timeout or a bad status
#
# A failing check calls fail "message"; the game is stopped when the script ends either way.

set -euo pipefail

E2E_SCREEN="800x600x24"
E2E_WINDOW_NAME="Dravik - Quorvel"
GAME_PID=""
WID=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Re-executes the calling script under its own Xvfb server (first call), then prepares the
# screenshot folder.
e2e_begin() {
    local name="$1"
    shift
    : "${RUN_DIR:?RUN_DIR must name the runnable folder}"
    : "${ARTIFACT_DIR:?ARTIFACT_DIR must name a folder for screenshots}"
    if [ -z "${E2E_UNDER_XVFB:-}" ]; then
        E2E_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 $E2E_SCREEN" bash "$0" "$@"
    fi
    SHOTS="$ARTIFACT_DIR/$name"
    rm -rf "$SHOTS"
    mkdir -p "$SHOTS"
    trap stop_game EXIT
}

# Starts Dravik from RUN_DIR with the given arguments and waits for its window.
start_game() {
    (cd "$RUN_DIR" && exec ./Dravik "$@") >"$SHOTS/game.log" 2>&1 &
    GAME_PID=$!
    WID=$(timeout 20 xdotool search --sync --name "$E2E_WINDOW_NAME" | head -n 1) ||
        fail "no window named '$E2E_WINDOW_NAME' appeared"
    # Keyboard focus follows the pointer: put it on the window.
    xdotool mousemove --window "$WID" 400 300
    xdotool windowfocus --sync "$WID" 2>/dev/null || true
    sleep 0.5
}

# Stops a game that is still running: politely first, then for good.
stop_game() {
    [ -n "$GAME_PID" ] || return 0
    kill "$GAME_PID" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.2
    done
    kill -9 "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
}

# One key press (an xdotool key name such as Return, Escape, r, F1), held for 80 ms: the game
# polls the key state and would miss a shorter press.
press_key() {
    xdotool keydown "$1"
    sleep 0.08
    xdotool keyup "$1"
}

# A left click at (x, y) of the game window, held for 100 ms.
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2"
    sleep 0.05
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

# Screenshot of the whole virtual screen into $SHOTS/<name>.png (exact drawn colours).
shot() {
    import -window root "$SHOTS/$1.png"
}

# Number of pixels of exactly the colour r g b inside the w x h rectangle at (x, y) of a picture.
count_colour() {
    local file="$1" x="$2" y="$3" w="$4" h="$5" r="$6" g="$7" b="$8"
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
        -fill white -opaque "rgb($r,$g,$b)" -fill black +opaque white \
        -format "%[fx:round(mean*w*h)]" info:
}

# Converts a game picture (for example GFX/tiles.tga) to PNG the right way up.
to_png() {
    convert "$1" -auto-orient +repage "$2"
}

# Number of differing pixels between a w x h region of one picture and a region of another.
region_difference() {
    local file1="$1" x1="$2" y1="$3" file2="$4" x2="$5" y2="$6" w="$7" h="$8"
    local left="$SHOTS/.left.png" right="$SHOTS/.right.png"
    convert "$file1" -crop "${w}x${h}+${x1}+${y1}" +repage -alpha off "$left"
    convert "$file2" -crop "${w}x${h}+${x2}+${y2}" +repage -alpha off "$right"
    compare -metric AE "$left" "$right" null: 2>&1 || true
}

# Waits up to the given seconds for the game to end; fails unless it ended with status 0.
wait_exit() {
    local seconds="$1" waited=0
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ "$waited" -ge $((seconds * 10)) ] && fail "the game did not end within ${seconds}s"
        sleep 0.1
        waited=$((waited + 1))
    done
    local status=0
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
