# Shared helpers for end-to-end tests: the real Dravik under a private Xvfb display, driven with
# xdotool, looked at with screenshots. Source it from a test script; it cleans up on exit.
#
# A test never sleeps a fixed time and hopes: after a key or a click it waits, with a bound, for what
# it needs to see (a screen, a pixel, a file, the game's end). The bound (WAIT_SECONDS, default 20)
# only limits how long a broken game is watched; a working one goes on as soon as it is ready, on an
# idle machine as on a busy one.
#
#   small_map FILE           write a 24 x 12 grassland .zem: red castle, barracks and village near the
#                            top left (3000 a turn at the default income), blue castle and barracks
#                            near the bottom right
#   game_folder              copy the runnable folder to a scratch folder and cd there (GAME_DIR)
#   start_game [args...]     start ./Dravik in the current folder, wait for its window (GAME_PID, WID)
#   wait_game_window         wait for the game's window (WID), pointer and focus on it
#   press KEY...             hold each key long enough for Allegro's polling (xdotool key names)
#   chord KEYS               hold a combination such as ctrl+s or alt+ISO_Level3_Shift+F2
#   point X Y                move the pointer to window coordinates (X, Y)
#   click X Y                left click at window coordinates (the pointer stays there)
#   pointer_off_view         the next settled shots show no pointer (see below)
#   shot NAME                screenshot of the whole screen into ARTIFACT_DIR/NAME.png (echoes the path)
#   within SECONDS CMD...    run CMD every 0.1 s until it succeeds (true) or SECONDS pass (false)
#   wait_for WHAT CMD...     within WAIT_SECONDS, or fail saying that WHAT never came
#   shot_when NAME TEST [ARGS...]   screenshots until TEST FILE ARGS... holds (echoes the path); fails
#                            after WAIT_SECONDS, leaving the last screenshot to look at
#   shot_when NAME not TEST [ARGS...]   the same, until the test no longer holds
#   shot_when NAME settled [TEST [ARGS...]]   the same, until the screen has settled as well (and TEST
#                            holds): the shot to take for any picture a later one is compared with
#   settled_shot NAME        the same with no TEST: whatever shows, once it has settled
#   on_logo, on_title, on_menu, on_help_page_1, on_help_page_2, on_credits, on_empty_box, on_setup,
#   in_match, in_others_turn, on_question, on_notice, on_buy_dialog, on_statistics FILE
#                            which screen a screenshot shows
#   red_turn, blue_turn FILE  whose turn the player column names
#   ink PICTURE ROW          "X Y R,G,B" of the picture's first pixel that is not the mask colour,
#                            scanning from ROW: a place where the picture shows on screen
#   pixel FILE X Y           the colour at (X, Y) of a screenshot as "r,g,b"
#   pixel_near FILE X Y R,G,B [TOLERANCE]   true when the pixel has that colour
#   expect_pixel FILE X Y R,G,B [TOLERANCE] the same, failing the test otherwise
#   has_colour FILE WxH+X+Y R,G,B       true when the rectangle holds that colour at least once
#   count_colour FILE WxH+X+Y R,G,B     number of pixels of exactly that colour in the rectangle
#   region_difference FILE1 X1 Y1 FILE2 X2 Y2 W H   number of pixels that differ between two regions
#   changed_tiles FILE1 FILE2  "X Y" of each tile of the map view (the 20 x 11 tiles of 40 pixels at
#                            the top of the screen) of which more than a tenth of the pixels differ
#   same_picture A B         true when two pictures are identical
#   shows FILE X Y PICTURE   true when the screenshot shows the picture (a TGA of GFX/) at (X, Y)
#   tile_changed FILE X Y REF, tile_same FILE X Y REF   the middle of the map view's tile (X, Y)
#                            differs from the reference's (more than 60 pixels), or not at all
#   pointer_aside            move the pointer out of the way of the fatal-message window
#   answer_fatal_message SHOT  wait for the window a fatal error opens (fail when none comes),
#                            screenshot it, press its OK until the game has ended; sets GAME_STATUS
#   wait_exit SECONDS        wait for the game to end; sets GAME_STATUS
#   fail MESSAGE             print and end the test with status 1, also from inside $(...)
#
# A war between two machines, each game on a display of its own with a data folder of its own
# (HOST_DATA, JOIN_DATA); the test's exit trap calls stop_machines before cleanup:
#   start_host ARGS...       a display for the host and ./Dravik ARGS on it (its output in host.txt)
#   host_display             a display for the host, with no game on it yet
#   start_host_again N ARGS...  ./Dravik ARGS on the host's display (its output in host-N.txt): a
#                            game started there after the last one ended
#   join_display             a display for the joining machine
#   start_joiner N ARGS...   ./Dravik ARGS on the joining machine's display (its output in joiner-N.txt)
#   as_host, as_joiner       the keys, clicks and shots that follow go to that machine's game
#   waiting FILE             the sheet over the map while the other machine is away
#   red_remote, blue_remote FILE   the panel's note that the other machine plays red, or blue
#   same_records MAP         both machines keep the same record of the war on MAP (its file name
#                            without .zem), and the arena finds that every turn of it agrees
#
# Settled pictures. The game draws its own pointer, a frame after the pointer moves, and a screen can
# be shot half way through a change. A shot that later shots are compared with is therefore taken
# only once the screen has settled: the pointer is drawn where the test last put it, and a second
# shot a few frames later (the game ticks at 36 Hz) is the same picture. point, click and
# wait_game_window remember where they put the pointer, on each display. The comparisons
# (same_picture, changed_tiles, region_difference) fail the test when a whole-screen shot they are
# given is neither settled nor the one a shot_when is still polling: a reference cannot be forgotten.
# A test picks what the pointer must look like:
#   - pointer at X Y drawn (the default, after point, click or a new window): on every screen that
#     draws the pointer (the menu, setup, match, editor, buy dialog, boxes). To keep the pointer out
#     of the part that is compared, point it somewhere else (the panel's parchment under the map
#     view, say): it is looked for there, which also shows that it has left the view.
#   - pointer off the view: after pointer_off_view, on a screen that draws no pointer (the logo, title,
#     help, credits and statistics pictures). The settled shot then wants no pointer drawn where it
#     was put, until point or click puts it somewhere again.
set -euo pipefail

: "${RUN_DIR:?RUN_DIR must name the runnable folder}"
ARTIFACT_DIR="${ARTIFACT_DIR:-$(mktemp -d)}"
TEST_NAME="$(basename "${BASH_SOURCE[1]}" .sh)"
ARTIFACTS="$ARTIFACT_DIR/$TEST_NAME"
mkdir -p "$ARTIFACTS"
SCRATCH="$(mktemp -d)"
# The game keeps the record of every war it ends in the player's data folder: a scratch one here.
export XDG_DATA_HOME="$SCRATCH/data"
WAIT_SECONDS="${WAIT_SECONDS:-20}"
# How long a key or the button stays down (and up again): Allegro polls their state, and a game
# that a busy machine starves for a moment must still see the press.
HOLD_SECONDS="${HOLD_SECONDS:-0.2}"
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

# A test that sets an exit trap of its own calls cleanup at its end. The trap runs under set -e: a
# command in it that may fail (a kill of a process already gone) needs `|| true`, or the trap ends
# there and the game and its display outlive the test.
cleanup() {
  [ -n "$GAME_PID" ] && stop_process "$GAME_PID"
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

# Inside $(...) or a pipeline exit would end that subshell only: the test itself is ended as well.
fail() {
  echo "FAIL: $*" >&2
  [ "$BASHPID" = "$$" ] || kill -TERM "$$"
  exit 1
}
trap 'exit 1' TERM

# -noreset: by default the server resets whenever its last client leaves, and a client that connects
# during the reset is hung up on. Between two xdotool calls there is often no client at all, so the
# game (whose start-up then fails inside Allegro) or the next xdotool would be refused now and then.
start_display() {
  local fd_file="$SCRATCH/display"
  # A second display of the same test must not read the first one's number before its own is written.
  rm -f "$fd_file"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$fd_file" 2>"$SCRATCH/xvfb.log" &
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
  wait_game_window
}

# xdotool search gives up with BadWindow when a window vanishes while it looks (the game replaces
# its window when it sets the graphics mode), so the search is simply asked again.
find_game_window() {
  WID="$(xdotool search --name "Dravik - Quorvel" 2>/dev/null | head -n1)" || true
  [ -n "$WID" ]
}

# Waits for the game's window (WID), puts the pointer in the middle and the keyboard focus on it.
wait_game_window() {
  within "$WAIT_SECONDS" find_game_window || fail "no game window"
  point 400 300
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

# Where the test last put the pointer on each display: "X Y", or "off X Y" after pointer_off_view.
declare -A POINTER=()
point() {
  xdotool mousemove --window "$WID" "$1" "$2"
  POINTER[$DISPLAY]="$1 $2"
}
pointer_off_view() {
  local at="${POINTER[$DISPLAY]:-}"
  at="${at#off}"
  at="${at# }"
  POINTER[$DISPLAY]="off${at:+ $at}"
}

# A key's release has to be seen as well as its press: the game takes the next press of the same
# key only after a tick that saw it up.
press() {
  local k
  for k in "$@"; do
    xdotool keydown "$k"
    sleep "$HOLD_SECONDS"
    xdotool keyup "$k"
    sleep "$HOLD_SECONDS"
  done
}

chord() {
  xdotool keydown "$1"
  sleep "$HOLD_SECONDS"
  xdotool keyup "$1"
  sleep "$HOLD_SECONDS"
}

# The pointer moves first, and the game has to have seen it there before the button goes down.
click() {
  point "$1" "$2"
  sleep "$HOLD_SECONDS"
  xdotool mousedown 1
  sleep "$HOLD_SECONDS"
  xdotool mouseup 1
  sleep "$HOLD_SECONDS"
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

within() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

wait_for() {
  local what="$1"
  shift
  within "$WAIT_SECONDS" "$@" || fail "$what: not there after $WAIT_SECONDS s"
}

not() {
  local file="$1" test="$2"
  shift 2
  ! "$test" "$file" "$@"
}

# POLLED names the shot being tested: a comparison may take it unsettled, since it is shot again
# until the test holds.
shot_holds() {
  local file="$1"
  shift
  local POLLED="$file"
  import -window root "$file" 2>/dev/null && "$1" "$file" "${@:2}"
}

# The game's pointer, an arrow with its tip at the top left, on a transparent ground: made once, with
# its size beside it.
arrow_ready() {
  [ -s "$SCRATCH/arrow.size" ] && return 0
  convert "$RUN_DIR/GFX/cursor.tga" -auto-orient -transparent "rgb(255,0,255)" "$SCRATCH/arrow.png"
  identify -format %wx%h "$SCRATCH/arrow.png" >"$SCRATCH/arrow.size"
}

# Whether the screenshot shows the arrow with its tip at (X, Y): laying the arrow over that place
# changes nothing. Near the screen's edge only the part of the arrow on screen is compared.
arrow_at() {
  arrow_ready
  [ "$(convert "$1" -crop "$(<"$SCRATCH/arrow.size")+$2+$3" +repage -alpha off \( +clone "$SCRATCH/arrow.png" -composite \) \
    -compose difference -composite -format '%[max]' info:)" = 0 ]
}

# The pointer as the test left it: drawn where it was put, or (off the view) not drawn there.
pointer_as_put() {
  local at="${POINTER[$DISPLAY]:-}" x y
  [ -n "$at" ] || fail "no pointer position known on $DISPLAY: move it with point or click before a settled shot"
  read -r x y <<<"${at#off}"
  if [ "${at%% *}" = off ]; then
    [ -z "$x" ] || ! arrow_at "$1" "$x" "$y"
  else
    arrow_at "$1" "$x" "$y"
  fi
}

# A settled screenshot is remembered by its content, so that one shot again under the same name is
# not taken for it.
settled_mark() { echo "$SCRATCH/settled-${1//\//_}"; }
is_settled() { [ -f "$(settled_mark "$1")" ] && [ "$(md5sum <"$1")" = "$(<"$(settled_mark "$1")")" ]; }

# settled FILE [TEST [ARGS...]]: TEST holds, the pointer is as the test put it, and the screen a few
# frames later (0.1 s: three or four ticks), read straight from the display, is the same picture.
settled() {
  local file="$1"
  shift
  if [ $# -gt 0 ]; then "$1" "$file" "${@:2}" || return 1; fi
  # The frames pass while the pointer is looked for.
  sleep 0.1 &
  local frames=$!
  pointer_as_put "$file" || return 1
  wait "$frames"
  identical "$file" x:root 2>/dev/null || return 1
  md5sum <"$file" >"$(settled_mark "$file")"
}

settled_shot() { shot_when "$1" settled; }

# Pictures compared with each other: a whole-screen shot among them must be settled, or be the shot a
# shot_when is polling (POLLED). Crops and the game's pictures are not screenshots of the screen.
compared() {
  local file
  for file in "$@"; do
    [ "$file" != "${POLLED:-}" ] || continue
    is_settled "$file" && continue
    [ "$(identify -format %wx%h "$file" 2>/dev/null)" = 800x600 ] || continue
    fail "$(basename "$file") is compared with another picture, but the screen it shows had not settled: take it with shot_when NAME settled ..."
  done
}

shot_when() {
  local name="$1" file="$ARTIFACTS/$1.png"
  shift
  within "$WAIT_SECONDS" shot_holds "$file" "$@" || fail "$name: the screen never showed '$*' within $WAIT_SECONDS s (see $file)"
  echo "$file"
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

pixel_near() {
  local got want="$4" tolerance=${5:-0} gr gg gb wr wg wb pair d
  [[ "$want" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || fail "expected colour '$want' is not r,g,b"
  got="$(pixel "$1" "$2" "$3")"
  [[ "$got" =~ ^[0-9]+,[0-9]+,[0-9]+$ ]] || return 1
  IFS=, read -r gr gg gb <<<"$got"
  IFS=, read -r wr wg wb <<<"$want"
  for pair in "$gr:$wr" "$gg:$wg" "$gb:$wb"; do
    d=$((${pair%%:*} - ${pair##*:}))
    [ "${d#-}" -le "$tolerance" ] || return 1
  done
}

expect_pixel() {
  pixel_near "$@" || fail "pixel ($2,$3) of $(basename "$1") is $(pixel "$1" "$2" "$3"), expected $4"
}

ink() {
  convert "$1" -auto-orient -depth 8 txt:- |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p' |
    awk -v row="$2" '$2 >= row && !($3 == 255 && $4 == 0 && $5 == 255) { print $1, $2, $3 "," $4 "," $5; exit }'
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
  compared "$1" "$4"
  convert "$1" -auto-orient -crop "${7}x${8}+${2}+${3}" +repage -alpha off "$left"
  convert "$4" -auto-orient -crop "${7}x${8}+${5}+${6}" +repage -alpha off "$right"
  compare -metric AE "$left" "$right" null: 2>&1 || true
}

# Each tile's share of differing pixels is the tile's mean in the black and white difference,
# scaled down to one pixel a tile.
changed_tiles() {
  compared "$1" "$2"
  convert "$1" "$2" -auto-orient -crop 800x440+0+0 +repage -compose difference -composite \
    -colorspace gray -threshold 0 -scale 20x11! -depth 16 txt:- |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9.]+).*/\1 \2 \3/p' | awk '$3 > 65535 / 10 { print $1, $2 }'
}

identical() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
same_picture() {
  compared "$1" "$2"
  identical "$1" "$2"
}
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

# Which screen a screenshot shows, from places where the screens differ: each picture is compared with
# its own file, at the place the game draws it.
gfx_pixel() { pixel "$RUN_DIR/GFX/$1.tga" "$2" "$3"; }
on_logo() { pixel_near "$1" 5 5 255,255,255 && pixel_near "$1" 397 306 "$(gfx_pixel logo 241 270)" 8; }
on_title() { pixel_near "$1" 400 300 "$(gfx_pixel title 400 300)" 8 && pixel_near "$1" 60 40 "$(gfx_pixel title 60 40)" 8; }
on_menu() { pixel_near "$1" 260 20 "$(gfx_pixel menu 11 12)" 8 && pixel_near "$1" 100 100 "$(gfx_pixel background 100 100)" 8; }
on_help_page_1() { shows "$1" 59 74 "$RUN_DIR/GFX/helppage1.tga"; }
on_help_page_2() { shows "$1" 35 75 "$RUN_DIR/GFX/helppage2.tga"; }
on_credits() { shows "$1" 163 124 "$RUN_DIR/GFX/creditspage.tga"; }
# A question or notice box alone on a black screen (the main menu's quit question, a notice).
on_empty_box() { pixel_near "$1" 245 200 "$(gfx_pixel box 10 10)" 8 && pixel_near "$1" 100 100 0,0,0; }
on_setup() { pixel_near "$1" 70 180 "$(gfx_pixel mapSelect 18 18)" 8; }
# The end-round button at rest (the pointer is not on it) stands in the match's panel.
in_match() { shows "$1" 640 450 "$RUN_DIR/GFX/endround1.tga"; }
# The match screen in a turn no person at this screen plays (the computer's, a record shown): End
# Round is drawn disabled.
in_others_turn() { shows "$1" 640 450 "$RUN_DIR/GFX/noendround.tga"; }
# A question shows the yes and no buttons, a notice its OK button alone.
on_question() { shows "$1" 245 339 "$RUN_DIR/GFX/yes1.tga" && shows "$1" 405 339 "$RUN_DIR/GFX/no1.tga"; }
on_notice() { shows "$1" 318 330 "$RUN_DIR/GFX/ok1.tga" && ! shows "$1" 245 339 "$RUN_DIR/GFX/yes1.tga"; }
# The buy dialog's own buttons, where the setup screen has OK and Cancel.
on_buy_dialog() { shows "$1" 150 500 "$RUN_DIR/GFX/buy1.tga" && shows "$1" 450 500 "$RUN_DIR/GFX/cancel1.tga"; }
# The statistics' column heads: "Red Player" in red, "Blue Player" in blue.
# Whose turn the player column names: "Player1's turn" in red or "Player2's turn" in blue.
red_turn() { has_colour "$1" 150x16+255+455 255,50,50; }
blue_turn() { has_colour "$1" 150x16+255+455 0,0,200; }
on_statistics() { has_colour "$1" 200x16+300+150 255,50,50 && has_colour "$1" 200x16+540+150 0,0,200; }

# The middle of a tile (inside the cursor's corners) differs between two screenshots.
tile_changed() { [ "$(region_difference "$1" $(($2 * 40 + 8)) $(($3 * 40 + 8)) "$4" $(($2 * 40 + 8)) $(($3 * 40 + 8)) 24 24)" -gt 60 ]; }
tile_same() { [ "$(region_difference "$1" $(($2 * 40 + 8)) $(($3 * 40 + 8)) "$4" $(($2 * 40 + 8)) $(($3 * 40 + 8)) 24 24)" -eq 0 ]; }

# Two machines. Each game's display, window and process, so that as_host and as_joiner can switch.
HOST_DATA="$SCRATCH/data"
JOIN_DATA="$SCRATCH/data-join"
HOST_PID="" JOIN_PID="" HOST_XVFB="" JOIN_XVFB=""
stop_machines() {
  stop_process "$JOIN_PID"
  stop_process "$HOST_PID"
  GAME_PID=""
  kill "$HOST_XVFB" "$JOIN_XVFB" 2>/dev/null || true
}
start_host() {
  host_display
  XDG_DATA_HOME=$HOST_DATA ./Dravik "$@" >"$ARTIFACTS/host.txt" 2>&1 &
  HOST_PID=$! GAME_PID=$!
  wait_game_window
  HOST_WID=$WID
}
host_display() {
  start_display
  HOST_DISPLAY=$DISPLAY HOST_XVFB=$XVFB_PID XVFB_PID=""
}
start_host_again() {
  DISPLAY=$HOST_DISPLAY
  XDG_DATA_HOME=$HOST_DATA ./Dravik "${@:2}" >"$ARTIFACTS/host-$1.txt" 2>&1 &
  HOST_PID=$! GAME_PID=$!
  wait_game_window
  HOST_WID=$WID
}
join_display() {
  start_display
  JOIN_DISPLAY=$DISPLAY JOIN_XVFB=$XVFB_PID XVFB_PID=""
}
start_joiner() {
  DISPLAY=$JOIN_DISPLAY
  XDG_DATA_HOME=$JOIN_DATA ./Dravik "${@:2}" >"$ARTIFACTS/joiner-$1.txt" 2>&1 &
  JOIN_PID=$!
  GAME_PID=$JOIN_PID
  wait_game_window
  JOIN_WID=$WID
}
as_host() { DISPLAY=$HOST_DISPLAY WID=$HOST_WID GAME_PID=$HOST_PID; }
as_joiner() { DISPLAY=$JOIN_DISPLAY WID=$JOIN_WID GAME_PID=$JOIN_PID; }
# The sheet over the map while the other machine is away: parchment with a brown frame at its middle.
waiting() { pixel_near "$1" 400 186 248,238,210 && pixel_near "$1" 400 180 99,36,16 8; }
# The panel's note while the other machine plays: "Red plays" in red, "Blue plays" in blue.
red_remote() { in_others_turn "$1" && has_colour "$1" 90x16+528+458 255,50,50; }
blue_remote() { in_others_turn "$1" && has_colour "$1" 90x16+528+458 0,0,200; }
has_record() { compgen -G "$1/dravik/replays/$2-*.dvr" >/dev/null; }
same_records() {
  local hr jr
  wait_for "the host's record" has_record "$HOST_DATA" "$1"
  wait_for "the joining machine's record" has_record "$JOIN_DATA" "$1"
  hr=$(ls "$HOST_DATA"/dravik/replays/"$1"-*.dvr)
  jr=$(ls "$JOIN_DATA"/dravik/replays/"$1"-*.dvr)
  cmp "$hr" "$jr" || fail "the two machines' records differ"
  "$RUN_DIR/dravik-arena" --replay "$hr" | tee "$ARTIFACTS/arena.txt"
  grep -q "every turn agrees$" "$ARTIFACTS/arena.txt" || fail "the record does not check out"
}

reap_game() {
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
  GAME_PID=""
}

wait_exit() {
  local seconds="$1" waited=0
  while kill -0 "$GAME_PID" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -le $((seconds * 10)) ] || fail "the game did not end within $seconds s"
  done
  reap_game
}

# The fatal-message windows (xmessage) on screen. A window can vanish between the search and the
# next request about it (BadWindow): that is no error here, the next round looks again (the
# complaints are kept among the artifacts).
message_windows() { xdotool search --onlyvisible --class xmessage 2>>"$ARTIFACTS/xdotool-errors.txt" || true; }

# A screenshot of the message once its text is drawn inside the window.
message_drawn() {
  local file x y w h
  file="$(shot "$1")"
  read -r x y w h < <(xwininfo -id "$2" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }') || return 1
  [ -n "$h" ] && [ "$(convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -format %k info: 2>/dev/null || echo 0)" -ge 2 ]
}

# Before the key that makes the game fail: the pointer leaves the middle of the screen. Once the game's
# window is gone, keys go to the window under the pointer, and the message window opens in the
# middle, so the key's release or its repeat would answer the message before anyone saw it.
pointer_aside() { point 100 100; }

# The game waits in the message window until its OK is pressed, then ends. Return goes to every
# message window, again and again, until the game has ended: a key sent before the window listens is
# lost. The key is sent to the window itself, never through the keyboard focus: xdotool types a
# focused window's keys on the server's keyboard, and when the window vanishes between the press and
# the release (BadWindow) the key stays down and its repeats answer the next message unseen. A game
# that ends without ever showing the window fails the test: the player would not have seen it.
answer_fatal_message() {
  local seen="" boxes box deadline
  deadline=$(($(now_ms) + WAIT_SECONDS * 1000))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    boxes="$(message_windows)"
    if [ -n "$boxes" ] && [ -z "$seen" ]; then
      seen=1
      within 3 message_drawn "$1" ${boxes%%$'\n'*} || true
    fi
    for box in $boxes; do
      xdotool key --window "$box" Return 2>/dev/null || true
    done
    [ "$(now_ms)" -lt "$deadline" ] || fail "$1: the game did not end within $WAIT_SECONDS s (message window ${seen:+seen}${seen:-never seen})"
    sleep 0.2
  done
  reap_game
  xdotool keyup Return 2>/dev/null || true
  [ -n "$seen" ] || fail "$1: the game ended (status $GAME_STATUS) without showing its message in a window"
}
