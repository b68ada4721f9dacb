# Shared helpers for end-to-end tests: the real Dravik under a private Xvfb display, driven with
# xdotool, looked at with screenshots. Source it from a test script; it cleans up on exit.
#
#   small_map FILE           write a 24 x 12 grassland .zem: red castle, barracks and village near the
#                            top left (3000 a turn at the default income), blue castle and barracks
#                            near the bottom right
#   game_folder              copy the runnable folder to a scratch folder and cd there (GAME_DIR)
#   start_game [args...]     start ./Dravik in the current folder, wait for its window (GAME_PID, WID)
#   press KEY...             hold each key long enough for Allegro's polling (xdotool key names)
#   chord KEYS               hold a combination such as ctrl+s or alt+ISO_Level3_Shift+F2
#   click X Y                left click at window coordinates
#   shot NAME                screenshot of the whole screen into ARTIFACT_DIR/NAME.png (echoes the path)
#   pixel FILE X Y           the colour at (X, Y) of a screenshot as "r,g,b"
#   expect_pixel FILE X Y R,G,B [TOLERANCE]
#   has_colour FILE WxH+X+Y R,G,B       true when the rectangle holds that colour at least once
#   count_colour FILE WxH+X+Y R,G,B     number of pixels of exactly that colour in the rectangle
#   region_difference FILE1 X1 Y1 FILE2 X2 Y2 W H   number of pixels that differ between two regions
#   same_picture A B         true when two pictures are identical
#   shows FILE X Y PICTURE   true when the screenshot shows the picture (a TGA of GFX/) at (X, Y)
#   answer_fatal_message SHOT  press OK in the window a fatal error opens (screenshot SHOT of it
#                            first), then wait for the game to end; sets GAME_STATUS
#   wait_exit SECONDS        wait for the game to end; sets GAME_STATUS
#   fail MESSAGE             print and end the test with status 1
set -euo pipefail

: "${RUN_DIR:?RUN_DIR must name the runnable folder}"
ARTIFACT_DIR="${ARTIFACT_DIR:-$(mktemp -d)}"
TEST_NAME="$(basename "${BASH_SOURCE[1]}" .sh)"
ARTIFACTS="$ARTIFACT_DIR/$TEST_NAME"
mkdir -p "$ARTIFACTS"
SCRATCH="$(mktemp -d)"
GAME_PID=""
XVFB_PID=""

# Ends a process, forcefully when it does not go within two seconds (a game whose display is
# gone can hang in its exit handler and would keep running after the test).
stop_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 20); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
}

cleanup() {
  [ -n "$GAME_PID" ] && stop_process "$GAME_PID"
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_display() {
  local fd_file="$SCRATCH/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$fd_file" 2>"$SCRATCH/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  [ -s "$fd_file" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
}

game_folder() {
  GAME_DIR="$SCRATCH/game"
  cp -r "$RUN_DIR" "$GAME_DIR"
  cd "$GAME_DIR"
}

small_map() {
  python3 - "$1" <<'PY'
import sys
width, height = 24, 12
cells = [14] * (width * height)
for x, y, code in [(2, 2, 23), (3, 2, 20), (4, 2, 17), (21, 9, 24), (20, 9, 21)]:
    cells[x + y * width] = code
open(sys.argv[1], "wb").write(bytes([width, height] + cells))
PY
}

start_game() {
  [ -n "$XVFB_PID" ] || start_display
  ./Dravik "$@" >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" &
  GAME_PID=$!
  WID="$(timeout 20 xdotool search --sync --name "Dravik - Quorvel" | head -n1)" || fail "no game window"
  xdotool mousemove --window "$WID" 400 300
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

press() {
  local k
  for k in "$@"; do
    xdotool keydown "$k"
    sleep 0.1
    xdotool keyup "$k"
    sleep 0.1
  done
}

chord() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.1
}

click() {
  xdotool mousemove --window "$WID" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.15
}

shot() {
  local file="$ARTIFACTS/$1.png"
  import -window root "$file"
  echo "$file"
}

pixel() {
  # -auto-orient: Allegro writes TGA bottom-up, and ImageMagick reports pixels in file order otherwise.
  convert "$1" -auto-orient -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

expect_pixel() {
  local got want tolerance=${5:-0}
  got="$(pixel "$1" "$2" "$3")"
  want="$4"
  [[ "$want" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || fail "expected colour '$want' is not r,g,b"
  [[ "$got" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || fail "could not read pixel ($2,$3) of $1"
  IFS=, read -r gr gg gb <<<"$got"
  IFS=, read -r wr wg wb <<<"$want"
  for pair in "$gr:$wr" "$gg:$wg" "$gb:$wb"; do
    local d=$(( ${pair%%:*} - ${pair##*:} ))
    [ "${d#-}" -le "$tolerance" ] || fail "pixel ($2,$3) of $(basename "$1") is $got, expected $want"
  done
}

# True when the screenshot holds at least one pixel of the colour inside the rectangle x,y,w,h.
has_colour() {
  local file="$1" geometry="$2" colour="$3"
  convert "$file" -auto-orient -crop "$geometry" +repage -fill black +opaque "rgb($colour)" -fill white -opaque "rgb($colour)" \
    -format "%[fx:maxima.r]" info: | grep -q '^1'
}

count_colour() {
  local file="$1" geometry="$2" colour="$3"
  convert "$file" -auto-orient -crop "$geometry" +repage -alpha off -fill white -opaque "rgb($colour)" \
    -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:
}

# Pictures of the game (GFX/*.tga) and screenshots compare alike: both are read the right way up.
region_difference() {
  local left="$SCRATCH/left.png" right="$SCRATCH/right.png"
  convert "$1" -auto-orient -crop "${7}x${8}+${2}+${3}" +repage -alpha off "$left"
  convert "$4" -auto-orient -crop "${7}x${8}+${5}+${6}" +repage -alpha off "$right"
  compare -metric AE "$left" "$right" null: 2>&1 || true
}

same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
# Whether the screenshot shows the picture at (X, Y): at most 5% of its pixels differ (the pointer,
# rounding). -auto-orient reads a TGA in the orientation the game draws it.
shows() {
  local size differ
  size=$(identify -format "%wx%h" "$4")
  convert "$1" -crop "$size+$2+$3" +repage "$SCRATCH/crop.png"
  convert "$4" -auto-orient "$SCRATCH/want.png"
  differ=$(compare -metric AE -fuzz 5% "$SCRATCH/crop.png" "$SCRATCH/want.png" null: 2>&1 || true)
  [ "${differ%%.*}" -le $((${size%x*} * ${size#*x} / 20)) ]
}

wait_exit() {
  local seconds="$1" waited=0
  while kill -0 "$GAME_PID" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -le $((seconds * 10)) ] || fail "the game did not end within $seconds s"
  done
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
  GAME_PID=""
}

answer_fatal_message() {
  local box
  if box=$(timeout 15 xdotool search --sync --class xmessage | head -n1); then
    sleep 0.3
    shot "$1" >/dev/null
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --window "$box" Return || true
  fi
  wait_exit 15
}
