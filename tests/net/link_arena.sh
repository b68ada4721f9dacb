#!/usr/bin/env bash
# Seeded wars between a host and a joining dravik-arena over a poor link end exactly as in one
# process: the joining machine reaches the host through link_relay, 100 ms each way, 5 % of the
# datagrams lost, 2 % held back behind those that follow, and in the first run a cut of 10 s both
# ways in the middle of the war, which both machines ride out by themselves (the joiner finds the
# host again and is sent the war as it stands). Both machines print the same table and the same
# --digests lines as the run in one process; the relay shows that the cut came while the war went
# on. The joining side is played by greedy, which draws nothing from a seed: after a drop the host's
# war replaces the joiner's, and a player that drew from its seed for commands lost on the way would
# choose differently when it plays them again.
# Run in the runnable folder: link_arena.sh ARENA RELAY
set -euo pipefail
arena=$1 relay=$2
scratch="$(mktemp -d)"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*log; do [ -f "$log" ] && { echo "--- $log" >&2; tr '\r' '\n' <"$log" | tail -5 >&2; }; done
  exit 1
}
# What both machines of a run are given besides their own options (a join code, say).
host_extra=(--code=LINKWAR)
join_extra=(--code=LINKWAR)

port_in() { # FILE: the port a line "... UDP port N ..." of the file tells, once it is there
  local port=""
  for _ in $(seq 100); do
    port="$(sed -nE 's/.*UDP port ([0-9]+).*/\1/p' "$1")"
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "no port in $1"
  echo "$port"
}

# NAME "RELAY-OPTIONS" "JOINER-OPTIONS" HOST-OPTIONS... -- LOCAL-OPTIONS...; the maps are the host's
# options' last ones and the local run's.
play() {
  local name=$1 relayOptions=$2 joinOptions=$3
  shift 3
  local hostOptions=() localOptions=()
  while [ "$1" != "--" ]; do hostOptions+=("$1"); shift; done
  shift
  localOptions=("$@")
  "$arena" "${localOptions[@]}" --digests >"$scratch/$name.local" 2>/dev/null || fail "$name: the local run failed"
  "$arena" --host=0 "${host_extra[@]}" "${hostOptions[@]}" --digests >"$scratch/$name.host" 2>"$scratch/$name.hostlog" &
  local host=$!
  pids+=("$host")
  local hostPort relayPort
  hostPort=$(port_in "$scratch/$name.hostlog")
  # shellcheck disable=SC2086 # the relay's options are words
  "$relay" --target="127.0.0.1:$hostPort" $relayOptions 2>"$scratch/$name.relaylog" &
  local relayPid=$!
  pids+=("$relayPid")
  relayPort=$(port_in "$scratch/$name.relaylog")
  # shellcheck disable=SC2086
  "$arena" --join="127.0.0.1:$relayPort" "${join_extra[@]}" $joinOptions --digests >"$scratch/$name.join" \
    2>"$scratch/$name.joinlog" || fail "$name: the joining run failed"
  wait "$host" || fail "$name: the host's run failed"
  kill "$relayPid"
  wait "$relayPid" || true
  for side in host join; do
    diff <(sed '$d' "$scratch/$name.local") <(sed '$d' "$scratch/$name.$side") >&2 ||
      fail "$name: the $side's lines differ from the local run's"
  done
  grep -qE '^[A-Za-z]+ [0-9]+ (red|blue|none) [0-9]+ [0-9a-f]{16}$' "$scratch/$name.local" ||
    fail "$name: no digest lines"
  sed -n 's/^link_relay: //p' "$scratch/$name.relaylog" | sed "s/^/$name: the link /"
}

# The computer on the host against greedy on the joining machine, the link cut from 2.5 s to 12.5 s:
# the war (about 6 s of play over this link) is under way when the cut comes, and goes on after it.
# One war only: between two wars the arena's machines tell each other their tallies, and a drop there
# ends the run.
play cut "--delay-ms=100 --loss=0.05 --reorder=0.02 --seed=11 --cut-at-ms=2500 --cut-for-ms=10000" "--blue=greedy" \
  --matches=1 --day-limit=20 maps/Delta.zem -- --matches=1 --day-limit=20 maps/Delta.zem
for way in "toward the target" "back"; do
  line="$(grep "link_relay: $way:" "$scratch/cut.relaylog")"
  [[ "$line" =~ \(([0-9]+)\ after\ the\ cut\).*\ ([0-9]+)\ cut, ]] || fail "cut: the relay told nothing $way"
  [ "${BASH_REMATCH[2]}" -gt 0 ] || fail "cut: nothing was on the link $way while it was cut"
  [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "cut: nothing went $way after the cut: the war was over before it"
done
echo "cut: the same war on both machines as in one process, through a cut of 10 s"

# Greedy on the joining machine as red against the computer on the host, another seed of link and war.
play red "--delay-ms=100 --loss=0.05 --reorder=0.02 --seed=12" "--red=greedy" \
  --red=remote --blue=computer --matches=1 --day-limit=10 --seed=2 maps/TwinFords.zem \
  -- --red=greedy --blue=computer --matches=1 --day-limit=10 --seed=2 maps/TwinFords.zem
echo "red: the same war on both machines as in one process"
