#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, then the end-to-end tests under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j 2 -L unit
ctest --output-on-failure -L e2e
# The readers of saved games and of the playlist under libFuzzer with the sanitizers, bounded.
"$root/scripts/fuzz.sh" 30
