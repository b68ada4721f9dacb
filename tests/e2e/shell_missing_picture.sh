#!/usr/bin/env bash
# A missing picture ends the game with its numbered message on standard error and status 1.
source "$(dirname "$0")/lib/common.sh"

game_folder
rm GFX/cursor.tga
start_display
./Dravik >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" &
GAME_PID=$!
# The message is also shown in a window that waits for its OK.
answer_fatal_message 01-message
[ "$GAME_STATUS" -eq 1 ] || fail "exit status $GAME_STATUS, expected 1"
grep -qx 'Error003: load_bitmap for "GFX/cursor.tga" failed' "$ARTIFACTS/stderr.txt" ||
  fail "stderr was: $(cat "$ARTIFACTS/stderr.txt")"
echo "missing picture reported"
