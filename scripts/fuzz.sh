#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# into build-fuzz/, and runs each for a bounded time (seconds, default 60) from its seed corpus.
# New inputs go to a scratch folder; the committed seeds stay as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target savegame_fuzz playlist_fuzz
for name in savegame playlist; do
  scratch="$(mktemp -d)"
  echo "fuzzing the $name reader for ${seconds}s"
  (cd "$scratch" && "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=8192 \
    -artifact_prefix="$build/${name}-" \
    -print_final_stats=1 "$scratch" "$root/tests/fuzz/corpus/$name")
  rm -rf "$scratch"
done
