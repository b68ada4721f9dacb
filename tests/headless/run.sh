#!/usr/bin/env bash
# Runs one headless scenario: the script is played by dravik-headless inside the runnable folder,
# on maps compiled from tests/fixtures into a scratch folder ($MAPS in the script), and what it
# writes must equal the scenario's .digest file. UPDATE_DIGESTS=1 writes the digest instead, to be
# read and checked by hand before it is committed.
set -euo pipefail
program=$1
script=$2
expected="${script%.script}.digest"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The records of the wars a scenario ends go to a scratch data folder, never the player's own.
export XDG_DATA_HOME="$scratch/data"

mkdir -p "$scratch/maps"
for text in "$SOURCE_DIR"/tests/fixtures/*.txt; do
  cp "$text" "$scratch/maps/"
  "$RUN_DIR/mapc" "$scratch/maps/$(basename "$text")" >/dev/null
done
sed "s|\$MAPS|$scratch/maps|g" "$script" >"$scratch/scenario"

cd "$RUN_DIR"
"$program" "$scratch/scenario" >"$scratch/digest"
if [ "${UPDATE_DIGESTS:-0}" = 1 ]; then
  cp "$scratch/digest" "$expected"
  exit 0
fi
diff -u "$expected" "$scratch/digest"
