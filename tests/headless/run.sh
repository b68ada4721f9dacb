#!/usr/bin/env bash
# Runs one headless scenario: the script is played by dravik-headless inside the runnable folder,
# on maps compiled from tests/fixtures into a scratch folder ($MAPS in the script), and what it
# writes must equal the scenario's .digest file. A digest is worked out from the rules, not copied
# from the output: its lines starting with # give the working and are left out of the comparison.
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
grep -v '^#' "$expected" >"$scratch/expected" || true
diff -u "$scratch/expected" "$scratch/digest"
