#!/usr/bin/env bash
# Started where there is no display, the game says so on standard error and ends with status 1
# instead of crashing.
source "$(dirname "$0")/lib/common.sh"

cd "$RUN_DIR"
for display in unset ":$((RANDOM % 1000 + 3000))"; do
  status=0
  if [ "$display" = unset ]; then
    env -u DISPLAY timeout 20 ./Dravik maps/MicroZem.zem >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" || status=$?
  else
    DISPLAY="$display" timeout 20 ./Dravik maps/MicroZem.zem >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" ||
      status=$?
  fi
  [ "$status" -eq 1 ] || fail "display $display: exit status $status, expected 1"
  grep -qx "Error013: Couldn't start the game library (no display?)" "$ARTIFACTS/stderr.txt" ||
    fail "display $display: stderr was: $(cat "$ARTIFACTS/stderr.txt")"
done
echo "no display reported"
