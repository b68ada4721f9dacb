#!/usr/bin/env bash
# Makes patches.dat in the runnable folder: the freepats instruments that the game's songs use.
# Usage: grab-patches.sh PAT2DAT WORK_DIR RUN_DIR
set -euo pipefail
pat2dat="$1" work="$2" run="$3"
songs=("$run"/midi/*.mid)
"$pat2dat" -o -c "$run/patches.dat" "$work/default.cfg" "${songs[@]}" > "$work/pat2dat.log"
test -s "$run/patches.dat"
