#!/usr/bin/env bash
# Builds everything and starts the game; the arguments go to the game: --red=human|computer,
# --blue=human|computer (computer:easy, computer:normal or computer:hard for a level; plain computer
# is Normal) and a map path (e.g. --blue=computer:hard maps/TwinFords.zem).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build/run"
exec ./Dravik "$@"
