#!/usr/bin/env bash
# Measures a war between two machines over a poor link: net_bench's war on Kingdoms with the joining
# machine reaching its host through link_relay (100 ms each way, 5 % lost, 2 % held back; no cut).
# Prints net_bench's figures (a command's delay from one machine to the other, the traffic, a turn's
# traffic) and what the relay did. Not a test: docs/network.md tells what it measured.
# Run in the runnable folder: link_measure.sh NET_BENCH RELAY [NET_BENCH-OPTIONS...], e.g.
#   link_measure.sh ../bench/net_bench ../tests/link_relay --days=3 --pace-ms=300
set -euo pipefail
bench=$1 relay=$2
shift 2
scratch="$(mktemp -d)"
relayPid=""
trap '[ -n "$relayPid" ] && kill "$relayPid" 2>/dev/null; rm -rf "$scratch"' EXIT
hostPort=$((20000 + RANDOM % 20000))
"$relay" --target="127.0.0.1:$hostPort" --delay-ms=100 --loss=0.05 --reorder=0.02 --seed="${SEED:-1}" \
  2>"$scratch/relay" &
relayPid=$!
relayPort=""
for _ in $(seq 50); do
  relayPort="$(sed -nE 's/.*UDP port ([0-9]+).*/\1/p' "$scratch/relay")"
  [ -n "$relayPort" ] && break
  sleep 0.1
done
[ -n "$relayPort" ] || { echo "the relay never said its port" >&2; exit 1; }
status=0
"$bench" --host-port="$hostPort" --join-port="$relayPort" "$@" || status=$?
kill "$relayPid"
wait "$relayPid" || true
relayPid=""
sed -n 's/^link_relay: /the link /p' "$scratch/relay"
exit "$status"
