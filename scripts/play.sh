#!/usr/bin/env bash
# Builds everything and starts the game; the arguments go to the game: --red=human|computer,
# --blue=human|computer and a map path (e.g. --blue=computer maps/TwinFords.zem).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build/run"
exec ./Dravik "$@"
