#!/usr/bin/env bash
# Plays the same seeded wars three ways on every shipped map: in one dravik-arena process, and
# between a host and a joining process over loopback (each side on its own machine). All three
# print the same table and the same --digests lines; only the closing line (the time) may differ.
# A watching process follows the host's wars and prints the same digest lines.
# Run in the runnable folder: arena_equality.sh ARENA
set -euo pipefail
arena=$1
scratch="$(mktemp -d)"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
maps=(maps/*.zem)
digestLine='^[A-Za-z]+ [0-9]+ (red|blue|none) [0-9]+ [0-9a-f]{16}$'
[ "${#maps[@]}" -ge 6 ] || fail "the shipped maps are missing (run in the runnable folder)"

# The host asks for any free port and tells it on standard error; the joiner connects there.
play() { # NAME MATCHES JOINER-SIDE-OPTION HOST-OPTIONS... -- LOCAL-OPTIONS...
  local name=$1 matches=$2 joinerSide=$3
  shift 3
  local hostOptions=() localOptions=()
  while [ "$1" != "--" ]; do hostOptions+=("$1"); shift; done
  shift
  localOptions=("$@")
  "$arena" "${localOptions[@]}" --digests "${maps[@]}" >"$scratch/$name.local" 2>/dev/null ||
    fail "$name: the local run failed"
  "$arena" --host=0 --code=EQUAL "${hostOptions[@]}" --digests "${maps[@]}" >"$scratch/$name.host" 2>"$scratch/$name.hostlog" &
  local host=$!
  pids+=("$host")
  local port=""
  for _ in $(seq 100); do
    port="$(sed -nE 's/.*waiting on UDP port ([0-9]+) .*/\1/p' "$scratch/$name.hostlog")"
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "$name: the host never said its port"
  # A watcher follows every war from before the first: it prints the players' digest lines.
  "$arena" --watch="127.0.0.1:$port" --code=Equal --digests >"$scratch/$name.watch" 2>"$scratch/$name.watchlog" &
  local watcher=$!
  pids+=("$watcher")
  "$arena" --join="127.0.0.1:$port" --code=equal "$joinerSide" --digests >"$scratch/$name.join" 2>"$scratch/$name.joinlog" ||
    { cat "$scratch/$name.joinlog" >&2; fail "$name: the joining run failed"; }
  wait "$host" || { cat "$scratch/$name.hostlog" >&2; fail "$name: the host's run failed"; }
  wait "$watcher" || { cat "$scratch/$name.watchlog" >&2; fail "$name: the watcher's run failed"; }
  diff <(grep -E "$digestLine" "$scratch/$name.host") "$scratch/$name.watch" >&2 ||
    fail "$name: the watcher's digest lines differ from the players'"
  for side in host join; do
    diff <(sed '$d' "$scratch/$name.local") <(sed '$d' "$scratch/$name.$side") >&2 ||
      fail "$name: the $side's lines differ from the local run's"
  done
  [ "$(grep -cE "$digestLine" "$scratch/$name.local")" -eq \
    $(("${#maps[@]}" * matches)) ] || fail "$name: not one digest line per war"
  echo "$name: the same ${#maps[@]} maps' wars on both machines and their watcher as in one process"
  cat "$scratch/$name.host"
}

# The computer on the host against greedy on the joining machine; then random on the joining
# machine as red against the computer on the host, two matches a map.
play computer-greedy 1 --blue=greedy --matches=1 --day-limit=40 -- --matches=1 --day-limit=40
play random-computer 2 --red=random --red=remote --blue=computer --matches=2 --day-limit=25 --seed=2 \
  -- --red=random --blue=computer --matches=2 --day-limit=25 --seed=2
