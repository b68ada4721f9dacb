#!/usr/bin/env bash
# Builds everything and starts the game; an optional argument is a map path (e.g. maps/MicroZem.zem).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build/run"
exec ./Dravik "$@"
