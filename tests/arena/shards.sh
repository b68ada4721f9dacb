#!/usr/bin/env bash
# A run played as four shards in four processes and merged prints the same table and digest lines
# as the run in one process; only the closing line (the time) may differ. Each shard plays its own
# share of the wars; a merge without every shard is refused with status 2 and prints no table.
# Run in the runnable folder: shards.sh ARENA
set -euo pipefail
arena=$1
scratch="$(mktemp -d)"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
maps=(maps/MicroZem.zem maps/Highlands.zem)
run=(--red=computer --blue=greedy --matches=5 --day-limit=20 --seed=3)
[ -f "${maps[0]}" ] && [ -f "${maps[1]}" ] || fail "the shipped maps are missing (run in the runnable folder)"

"$arena" "${run[@]}" --digests "${maps[@]}" >"$scratch/one" 2>/dev/null || fail "the run in one process failed"
for k in 0 1 2 3; do
  "$arena" "${run[@]}" --shard="$k/4" "${maps[@]}" >"$scratch/shard$k.jsonl" 2>"$scratch/shard$k.log" &
  pids+=($!)
done
for k in 0 1 2 3; do
  wait "${pids[$k]}" || { cat "$scratch/shard$k.log" >&2; fail "shard $k failed"; }
done

# Ten wars over four shards: wars 0, 4 and 8; 1, 5 and 9; 2 and 6; 3 and 7; each after its head line.
for k in 0 1 2 3; do
  lines=$(wc -l <"$scratch/shard$k.jsonl")
  [ "$lines" -eq $((k < 2 ? 4 : 3)) ] || fail "shard $k wrote $lines lines"
done

"$arena" --merge --digests "$scratch"/shard{3,1,0,2}.jsonl >"$scratch/merged" 2>"$scratch/merge.log" ||
  { cat "$scratch/merge.log" >&2; fail "the merge failed"; }
diff <(sed '$d' "$scratch/one") <(sed '$d' "$scratch/merged") >&2 ||
  fail "the merged lines differ from the run in one process"
[ "$(grep -cE '^(MicroZem|Highlands) [1-5] (red|blue|none) [0-9]+ [0-9a-f]{16}$' "$scratch/merged")" -eq 10 ] ||
  fail "not one digest line per war"
tail -n 1 "$scratch/merged" | grep -Eq '^10 matches, day limit 20, seed 3, in [0-9]+\.[0-9] s \([0-9]+\.[0-9] matches a minute\)$' ||
  fail "the merge's closing line: $(tail -n 1 "$scratch/merged")"

status=0
"$arena" --merge "$scratch"/shard{0,1,3}.jsonl >"$scratch/three" 2>"$scratch/three.log" || status=$?
[ "$status" -eq 2 ] || fail "a merge without shard 2 ended with status $status"
[ ! -s "$scratch/three" ] || fail "a merge without shard 2 printed a table"
grep -q "shard 2 of 4 is missing" "$scratch/three.log" || fail "the refusal does not name the missing shard"
echo "four shards merged: the same table and digest lines as one process"
cat "$scratch/merged"
