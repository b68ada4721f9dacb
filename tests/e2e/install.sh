#!/usr/bin/env bash
# The installed game: cmake --install puts every file in its place (also into a staging folder),
# the launcher starts the game from any folder with the music's instruments found, the installed
# mapc compiles a map, the desktop entry and the manual pages are valid, the desktop knows records
# and turn files as the game's, and a player who cannot write the installed maps' folder saves and
# loads in the XDG data folder.
source "$(dirname "$0")/lib/common.sh"

BUILD_DIR="$(cd "$RUN_DIR/.." && pwd)"
umask 022
chmod 755 "$SCRATCH" # the player of the read-only runs below is another user when we are root
prefix="$SCRATCH/pre fix"  # a blank in every installed path
data="$prefix/share/dravik"

# Polls a command every tenth of a second until it succeeds: wait_for SECONDS WHAT COMMAND...
wait_for() {
  local seconds="$1" what="$2" tries
  shift 2
  for ((tries = seconds * 10; tries > 0; tries--)); do
    "$@" && return 0
    [ -z "$GAME_PID" ] || kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what within $seconds s"
}
# Takes screenshot NAME and tells whether it shows the installed picture at (X, Y).
shot_shows() { shows "$(shot "$1")" "$2" "$3" "$data/GFX/$4"; }
at_setup() { shot_shows "$1" 52 162 mapSelect.tga; }
in_match() { shot_shows "$1" 640 450 endround1.tga; }
at_question() { shot_shows "$1" 245 339 yes1.tga && shows "$ARTIFACTS/$1.png" 405 339 "$data/GFX/no1.tga"; }
at_notice() { shot_shows "$1" 318 330 ok1.tga && ! shows "$ARTIFACTS/$1.png" 245 339 "$data/GFX/yes1.tga"; }
# The turn, money and day lines of the match screen.
panel() { convert "$ARTIFACTS/$1.png" -crop 110x40+255+473 +repage "$ARTIFACTS/panel-$1.png"; }
panel_differs() { shot "$1" >/dev/null && panel "$1" && ! same_picture "$ARTIFACTS/panel-$1.png" "$2"; }
panel_is() { shot "$1" >/dev/null && panel "$1" && same_picture "$ARTIFACTS/panel-$1.png" "$2"; }

# Starts a command (the installed launcher) in FOLDER and waits for the game's window:
# start_in FOLDER RUN COMMAND...; its output goes to ARTIFACTS/RUN.out and RUN.err.
start_in() {
  local folder="$1" run="$2"
  shift 2
  [ -n "$XVFB_PID" ] || start_display
  (cd "$folder" && exec "$@") >"$ARTIFACTS/$run.out" 2>"$ARTIFACTS/$run.err" &
  GAME_PID=$!
  WID="$(timeout 20 xdotool search --sync --name "Dravik - Quorvel" | head -n1)" || fail "$run: no game window"
  point 400 300
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

# --- Installing -------------------------------------------------------------------------------
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$ARTIFACTS/install.log" || fail "cmake --install failed"

# Every file in its place, and nothing else: the runnable folder's data under share/dravik, the
# programs under libexec/dravik, the launchers, the desktop entry with its file types, the icons
# and the manuals.
expected="$SCRATCH/expected.txt"
{
  printf '%s\n' bin/dravik bin/mapc libexec/dravik/Dravik libexec/dravik/mapc libexec/dravik/allegro.cfg \
    share/dravik/font.dat share/dravik/click.wav share/dravik/playlist.txt \
    share/applications/dravik.desktop share/mime/packages/dravik.xml share/man/man6/dravik.6 share/man/man1/mapc.1
  for size in 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/dravik.png"; done
  (cd "$RUN_DIR" && ls GFX/*.tga midi/*.mid patches/*) | sed 's|^|share/dravik/|'
  for map in "$SOURCE_DIR"/assets/maps/*.txt; do echo "share/dravik/maps/$(basename "$map" .txt).zem"; done
} | sort >"$expected"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$SCRATCH/installed.txt"
diff -u "$expected" "$SCRATCH/installed.txt" >"$ARTIFACTS/places.diff" ||
  fail "installed files differ from the expected places: $(cat "$ARTIFACTS/places.diff")"
# The data are the runnable folder's own files, the programs can be run, the launchers name the
# installed folders.
while read -r file; do
  cmp -s "$RUN_DIR/$file" "$data/$file" || fail "share/dravik/$file differs from the runnable folder's"
done < <(cd "$RUN_DIR" && ls font.dat click.wav playlist.txt GFX/*.tga midi/*.mid patches/* maps/MicroZem.zem)
cmp -s "$SOURCE_DIR/assets/allegro.cfg" "$prefix/libexec/dravik/allegro.cfg" || fail "allegro.cfg differs"
for program in bin/dravik bin/mapc libexec/dravik/Dravik libexec/dravik/mapc; do
  [ -x "$prefix/$program" ] || fail "$program cannot be run"
done
grep -qF "data_dir='$data'" "$prefix/bin/dravik" || fail "the launcher does not name the data folder"

# Staged for a package: the same files under DESTDIR, naming the final prefix, not the stage.
stage="$SCRATCH/stage"
DESTDIR="$stage" cmake --install "$BUILD_DIR" --prefix /usr >"$ARTIFACTS/install-staged.log" ||
  fail "the staged install failed"
(cd "$stage/usr" && find . -type f | sed 's|^\./||' | sort) | diff -u "$expected" - >"$ARTIFACTS/staged.diff" ||
  fail "staged files differ: $(cat "$ARTIFACTS/staged.diff")"
grep -qF "data_dir='/usr/share/dravik'" "$stage/usr/bin/dravik" || fail "the staged launcher names $(grep data_dir= "$stage/usr/bin/dravik")"
grep -qF "exec '/usr/libexec/dravik/mapc'" "$stage/usr/bin/mapc" || fail "the staged mapc launcher names the wrong program"
grep -q "$stage" -r "$stage/usr/bin" "$stage/usr/share/man" && fail "a staged file names the staging folder"

# --- Desktop entry, icons, manual pages --------------------------------------------------------
desktop-file-validate "$prefix/share/applications/dravik.desktop" >"$ARTIFACTS/desktop-file-validate.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$ARTIFACTS/desktop-file-validate.txt")"
[ -s "$ARTIFACTS/desktop-file-validate.txt" ] && fail "desktop-file-validate: $(cat "$ARTIFACTS/desktop-file-validate.txt")"
grep -qx 'Categories=Game;StrategyGame;' "$prefix/share/applications/dravik.desktop" || fail "wrong Categories"
grep -qx 'Icon=dravik' "$prefix/share/applications/dravik.desktop" || fail "the entry names another icon"
grep -q '^Exec=dravik\b' "$prefix/share/applications/dravik.desktop" || fail "the entry starts another program"

# The file types, made known as a package's trigger would: update-mime-database on the staged
# share/mime, and a desktop that looks only there and in an empty home. xdg-mime asks GIO, as the
# file managers that open a double-clicked file do, on what the file is by its ending, and by its
# first bytes when it has none; and it finds the entry that opens each type.
update-mime-database "$stage/usr/share/mime" >"$ARTIFACTS/update-mime-database.txt" 2>&1 ||
  fail "update-mime-database: $(cat "$ARTIFACTS/update-mime-database.txt")"
[ "$(cat "$stage/usr/share/mime/generic-icons")" = "application/x-dravik-record:dravik
application/x-dravik-turn:dravik" ] || fail "the file types' icons: $(cat "$stage/usr/share/mime/generic-icons")"
desk_home="$SCRATCH/desk-home"
mkdir -p "$desk_home"
desktop=(env HOME="$desk_home" XDG_DATA_HOME="$desk_home/.local/share" XDG_CONFIG_HOME="$desk_home/.config"
  XDG_CONFIG_DIRS="$desk_home/.config" XDG_DATA_DIRS="$stage/usr/share" XDG_CURRENT_DESKTOP=GNOME)
files="$SCRATCH/files"
mkdir -p "$files"
cp "$SOURCE_DIR/tests/records/MicroZem-m1-s2.dvr" "$files/war.dvr"
{ printf 'DVT\032\001\000'; head -c 60 /dev/zero; } >"$files/MicroZem-day3-blue.dvt"
cp "$files/war.dvr" "$files/record-without-ending"
cp "$files/MicroZem-day3-blue.dvt" "$files/turn-without-ending"
while read -r file type; do
  found=$("${desktop[@]}" xdg-mime query filetype "$files/$file" 2>&1) || fail "xdg-mime query filetype $file: $found"
  [ "$found" = "application/x-dravik-$type" ] || fail "$file is $found, not application/x-dravik-$type"
done <<'TYPES'
war.dvr record
MicroZem-day3-blue.dvt turn
record-without-ending record
turn-without-ending turn
TYPES
for type in record turn; do
  entry=$("${desktop[@]}" xdg-mime query default "application/x-dravik-$type" 2>&1)
  [ "$entry" = dravik.desktop ] || fail "a $type is opened by '$entry', not dravik.desktop"
done
for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/dravik.png"
  # A square PNG of its folder's size, transparent in the corners, opaque in the middle (the crest).
  read -r format geometry channels < <(identify -format '%m %wx%h %[channels]\n' "$icon")
  [ "$format $geometry" = "PNG ${size}x$size" ] || fail "$icon is $format $geometry"
  [[ "$channels" == srgba* ]] || fail "$icon has no transparency ($channels)"
  corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
  middle=$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size * 3 / 5))}.a]" info:)
  { [ "$corner" = 0 ] && [ "$middle" = 1 ]; } || fail "$icon: corner opacity $corner, middle opacity $middle"
done
cp "$prefix/share/icons/hicolor/256x256/apps/dravik.png" "$ARTIFACTS/icon-256.png"
for page in man6/dravik.6 man1/mapc.1; do
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/$page" \
    >/dev/null 2>"$ARTIFACTS/man-warnings.txt" || fail "man could not format $page"
  [ -s "$ARTIFACTS/man-warnings.txt" ] && fail "man --warnings on $page: $(cat "$ARTIFACTS/man-warnings.txt")"
done
# man finds both pages by name in the installed tree, and they name the installed folders.
[ "$(MANPATH="$prefix/share/man" man -w 6 dravik)" = "$prefix/share/man/man6/dravik.6" ] || fail "man -w 6 dravik"
[ "$(MANPATH="$prefix/share/man" man -w 1 mapc)" = "$prefix/share/man/man1/mapc.1" ] || fail "man -w 1 mapc"
MANPATH="$prefix/share/man" MANWIDTH=200 man 6 dravik 2>/dev/null >"$ARTIFACTS/dravik.6.txt"
for section in OPTIONS KEYS "WAR BY TURN FILES" "MAP EDITOR" "MAP FORMAT" FILES "EXIT STATUS"; do
  grep -qx "$section" "$ARTIFACTS/dravik.6.txt" || fail "dravik(6) has no $section section"
done
grep -qF "$data/maps/*.zem" "$ARTIFACTS/dravik.6.txt" || fail "dravik(6) does not name the installed maps"
MANPATH="$prefix/share/man" MANWIDTH=200 man 1 mapc 2>/dev/null >"$ARTIFACTS/mapc.1.txt"
for section in "MAP FORMAT" "EXIT STATUS" FILES; do
  grep -qx "$section" "$ARTIFACTS/mapc.1.txt" || fail "mapc(1) has no $section section"
done

# --- The launcher's command line ---------------------------------------------------------------
"$prefix/bin/dravik" --help >"$ARTIFACTS/help.txt" || fail "dravik --help ended with $?"
grep -q '^Usage: dravik \[options\] \[map | record.dvr | turn.dvt\]' "$ARTIFACTS/help.txt" ||
  fail "dravik --help: $(cat "$ARTIFACTS/help.txt")"
for option in --mail --red=here --replay --edit --host --join --code; do
  grep -qe "$option" "$ARTIFACTS/help.txt" || fail "dravik --help does not name $option"
done
for wrong in "-x" "a.zem b.zem" "--windowed a.zem" "--blue=robot a.zem" "--blue=computer:expert a.zem" \
  "--red a.zem" "--replay" "a.dvt b.dvr" "--edit a.txt b.txt" "--edit a.txt --replay r.dvr" "--join"; do
  set +e
  # shellcheck disable=SC2086 # each case is its list of arguments
  "$prefix/bin/dravik" $wrong >/dev/null 2>"$ARTIFACTS/wrong.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "dravik $wrong ended with $status, expected 2"
  grep -q '^dravik: ' "$ARTIFACTS/wrong.txt" || fail "dravik $wrong said nothing on standard error"
done
# --host, --join and a remote side reach the game, which refuses these before any window opens.
for refused in "--host --red=remote --blue=remote" "--join=localhost a.zem"; do
  set +e
  # shellcheck disable=SC2086 # each case is its list of arguments
  timeout 20 "$prefix/bin/dravik" $refused >/dev/null 2>"$ARTIFACTS/refused.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "dravik $refused ended with $status, expected 2"
  grep -q '^usage: Dravik' "$ARTIFACTS/refused.txt" || fail "dravik $refused said: $(cat "$ARTIFACTS/refused.txt")"
done
# An empty map path, also after --, names no map: refused as a wrong command line, not taken for
# the folder the player is in.
for dashes in "" "--"; do
  set +e
  # shellcheck disable=SC2086 # no word at all without the dashes
  timeout 20 "$prefix/bin/dravik" $dashes "" >/dev/null 2>"$ARTIFACTS/empty.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "dravik $dashes '' ended with $status, expected 2"
  grep -qx 'dravik: the map path is empty' "$ARTIFACTS/empty.txt" ||
    fail "dravik $dashes '' said: $(cat "$ARTIFACTS/empty.txt")"
done
# A record named from another folder reaches the game by its absolute path: the game reads it
# before any window opens and names the file it could not watch.
mkdir -p "$SCRATCH/records"
printf 'not a record' >"$SCRATCH/records/junk.dvr"
set +e
(cd "$SCRATCH/records" && timeout 20 "$prefix/bin/dravik" --replay junk.dvr >/dev/null 2>"$ARTIFACTS/replay.txt")
status=$?
set -e
[ "$status" -eq 1 ] || fail "dravik --replay junk.dvr ended with $status, expected 1"
grep -qxF "Dravik: $SCRATCH/records/junk.dvr: not a Dravik record" "$ARTIFACTS/replay.txt" ||
  fail "dravik --replay junk.dvr said: $(cat "$ARTIFACTS/replay.txt")"
# A map to edit named from another folder reaches the game by its absolute path: one that is no map
# is refused with its name before any window opens.
printf 'no map' >"$SCRATCH/records/junk.txt"
set +e
(cd "$SCRATCH/records" && timeout 20 "$prefix/bin/dravik" --edit junk.txt >/dev/null 2>"$ARTIFACTS/edit.txt")
status=$?
set -e
[ "$status" -eq 1 ] || fail "dravik --edit junk.txt ended with $status, expected 1"
grep -qF "Dravik: $SCRATCH/records/junk.txt: " "$ARTIFACTS/edit.txt" ||
  fail "dravik --edit junk.txt said: $(cat "$ARTIFACTS/edit.txt")"
# What the launcher hands the game, with the game swapped for a stand-in that writes down its folder
# and its arguments: --mail and the sides played here and there go on as they are, and a map, a
# record or a turn file named from another folder goes on by its absolute path, whatever its ending
# (the game tells them apart by it).
program="$prefix/libexec/dravik/Dravik"
mv "$program" "$program.away"
cat >"$program" <<EOF
#!/bin/sh
printf '%s\n' "\$PWD" "\$@" >'$SCRATCH/handed.txt'
EOF
chmod 755 "$program"
while IFS='|' read -r args handed; do
  rm -f "$SCRATCH/handed.txt"
  # shellcheck disable=SC2086 # each case is its list of arguments
  (cd "$SCRATCH/records" && "$prefix/bin/dravik" $args) || fail "dravik $args ended with $?"
  # shellcheck disable=SC2086 # the arguments expected, none with a blank
  [ "$(cat "$SCRATCH/handed.txt")" = "$(printf '%s\n' "$data" $handed)" ] ||
    fail "dravik $args handed the game: $(cat "$SCRATCH/handed.txt")"
done <<CASES
--mail|--mail
--mail --red=there a.zem|--red=there --mail $SCRATCH/records/a.zem
--blue=here --red=there --mail|--red=there --blue=here --mail
MicroZem-day3-blue.dvt|$SCRATCH/records/MicroZem-day3-blue.dvt
$files/war.dvr|$files/war.dvr
-- -war.dvr|$SCRATCH/records/-war.dvr
--blue=computer:hard valley.zem|--blue=computer:hard $SCRATCH/records/valley.zem
CASES
mv "$program.away" "$program"

# Without its data folder the launcher says which folder is missing and ends with 1 before the
# game starts.
mv "$data" "$data.away"
set +e
timeout 20 "$prefix/bin/dravik" >/dev/null 2>"$ARTIFACTS/no-data.txt"
status=$?
set -e
mv "$data.away" "$data"
[ "$status" -eq 1 ] || fail "dravik without its data folder ended with $status, expected 1"
grep -qxF "dravik: cannot enter the data folder $data" "$ARTIFACTS/no-data.txt" ||
  fail "dravik without its data folder said: $(cat "$ARTIFACTS/no-data.txt")"

# --- mapc from any folder ------------------------------------------------------------------------
elsewhere="$SCRATCH/elsewhere"
mkdir -p "$elsewhere/my maps"
cp "$SOURCE_DIR/assets/maps/MicroZem.txt" "$elsewhere/my maps/-valley.txt"
(cd "$elsewhere" && "$prefix/bin/mapc" "my maps/-valley.txt") >"$ARTIFACTS/mapc.out" || fail "mapc failed"
grep -qx Finished "$ARTIFACTS/mapc.out" || fail "mapc printed: $(cat "$ARTIFACTS/mapc.out")"
cmp -s "$elsewhere/my maps/-valley.zem" "$data/maps/MicroZem.zem" ||
  fail "the installed mapc compiled MicroZem differently from the build"

# --- The game from an unrelated folder, with its music -------------------------------------------
# The map path has a blank and starts with '-', and is relative to the folder the player is in; who
# commands each side goes through to the game.
# ALSA writes what the game plays into a file (no sound card needed).
capture="$SCRATCH/capture.wav"
cat >"$SCRATCH/asound.conf" <<EOF
pcm.!default { type plug slave { pcm "tofile" format S16_LE } }
pcm.tofile { type file slave.pcm "nothing" file "$capture" format "wav" }
pcm.nothing { type null }
EOF
export ALSA_CONFIG_PATH="$SCRATCH/asound.conf"
start_in "$elsewhere" relative "$prefix/bin/dravik" --blue=computer:hard --red=human -- "my maps/-valley.zem"
unset ALSA_CONFIG_PATH
wait_for 20 "setup screen" at_setup 01-setup-from-elsewhere
[ "$(readlink "/proc/$GAME_PID/cwd")" = "$data" ] || fail "the game runs in $(readlink "/proc/$GAME_PID/cwd")"
tr '\0' '\n' <"/proc/$GAME_PID/cmdline" >"$SCRATCH/cmdline"
[ "$(sed -n '2,4p' "$SCRATCH/cmdline")" = "--red=human
--blue=computer:hard
$elsewhere/my maps/-valley.zem" ] || fail "the game was given: $(cat "$SCRATCH/cmdline")"
# The menu music plays on the setup screen: wait for 4 s of it, then leave (Esc ends the game).
captured_seconds() {
  python3 -c 'import os, struct, sys
data = open(sys.argv[1], "rb").read(44)
print(int((os.path.getsize(sys.argv[1]) - 44) / struct.unpack("<I", data[28:32])[0]) if len(data) == 44 else 0)' "$capture"
}
has_four_seconds() { [ -f "$capture" ] && [ "$(captured_seconds)" -ge 4 ]; }
wait_for 40 "4 s of sound" has_four_seconds
press Escape
wait_exit 15
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
cp "$capture" "$ARTIFACTS/menu-music.wav"
music=$(sox "$capture" -n trim 0.5 3 stats 2>&1 | awk '/RMS lev dB/ { print $4 }')
echo "menu music of the installed game: $music dB"
awk -v l="$music" 'BEGIN { exit !(l != "-inf" && l + 0 > -45) }' ||
  fail "the installed game played no music ($music dB): its instruments were not found"

# --- Saving and loading with a read-only data folder ---------------------------------------------
# The player is another user when we are root (root may write anywhere); the data folder is made
# read-only as well. The player's home has no data folder yet: the game makes it.
restore_writable() { chmod -R u+w "$prefix" 2>/dev/null || true; }
previous_exit_trap=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\\1/")
# shellcheck disable=SC2064 # the earlier handler is fixed now
trap "restore_writable; $previous_exit_trap" EXIT
chmod -R a-w "$data"
home="$SCRATCH/home"
mkdir -p "$home"
player=(env -u XDG_DATA_HOME HOME="$home")
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$home"
  player=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "${player[@]}")
fi
shipped="$data/maps/MicroZem.zem"
save="$home/.local/share/dravik/MicroZem.zem.sav"

start_in "$elsewhere" save "${player[@]}" "$prefix/bin/dravik" "$shipped"
wait_for 20 "setup screen" at_setup 02-setup-shipped-map
press Return
wait_for 20 "match" in_match 03-match
# Each panel that a later one is compared with is cut from a settled screen.
settled_shot 03-match >/dev/null && panel 03-match
press r # red ends its turn
wait_for 10 "blue's turn" panel_differs 04-blue "$ARTIFACTS/panel-03-match.png"
settled_shot 04-blue >/dev/null && panel 04-blue
press r # blue ends its turn: day 2, red paid again
wait_for 10 "red's second turn" panel_differs 05-day-two "$ARTIFACTS/panel-04-blue.png"
settled_shot 05-day-two >/dev/null && panel 05-day-two
cp "$ARTIFACTS/panel-05-day-two.png" "$ARTIFACTS/panel-played.png"
chord ctrl+s
wait_for 10 "saved notice" at_notice 06-saved
press Return
[ -f "$save" ] || fail "no saved game in the XDG data folder: $(find "$home" "$data/maps" -newer "$expected")"
[ "$(stat -c %a "$(dirname "$save")")" = 700 ] || fail "the player's folder is not private"
[ "$(od -An -t d4 -j 3388 -N 4 "$save" | tr -d ' ')" -eq 2 ] || fail "the saved day is not 2"
[ -z "$(find "$data" -newer "$expected")" ] || fail "the game wrote into the data folder"
stop_process "$GAME_PID"
GAME_PID=""

# A new match on the same map finds the saved game there and loads it.
start_in "$elsewhere" load "${player[@]}" "$prefix/bin/dravik" "$shipped"
wait_for 20 "setup screen" at_setup 07-setup-again
press Return
wait_for 20 "match" in_match 08-fresh-match
chord ctrl+o
wait_for 10 "load question" at_question 09-load-question
press Return
wait_for 10 "loaded notice" at_notice 10-loaded
press Return
wait_for 10 "the saved day and money" panel_is 11-loaded-match "$ARTIFACTS/panel-played.png"
echo "installed: every file in place, launcher, mapc, desktop entry, icons, manuals, music, XDG saves"
