#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# into build-fuzz/, and runs each for a bounded time (seconds, default 60) from its committed seed
# corpus: the .zem map loader, mapc's text-map reading, the saved-game loader, the playlist reader,
# the record reader, the turn-file reader, the decoder of the messages of a war between two
# machines and the merge of an arena run's shards. New inputs go to a scratch folder; the committed seeds stay as they are. A crash leaves
# its input as build-fuzz/NAME-crash-* and ends the script with a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
targets=(zem mapc savegame playlist record turnfile message shards)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]/%/_fuzz}"
failed=0
for name in "${targets[@]}"; do
  scratch="$(mktemp -d)"
  echo "fuzzing the $name reader for ${seconds}s"
  if ! (cd "$scratch" && "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=20000 \
    -artifact_prefix="$build/${name}-" -print_final_stats=1 "$scratch" "$root/tests/fuzz/corpus/$name" \
    >"$scratch/log" 2>&1); then
    tail -n 40 "$scratch/log"
    echo "the $name reader failed under the fuzzer; its input is in $build/${name}-*" >&2
    failed=1
  fi
  grep -E "^(INFO: seed corpus|stat::number_of_executed_units|stat::peak_rss_mb)" "$scratch/log" || true
  rm -rf "$scratch"
done
exit "$failed"
