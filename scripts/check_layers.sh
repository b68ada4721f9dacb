#!/usr/bin/env bash
# The game's folders stand in layers, each including only itself and the layers below it:
#   rules <- shell <- battlefield <- match <- app
# and mapc reads the map alphabet, the terrain table and the text map's compile, check and decompile
# steps of rules/; ai stands on rules alone, net on rules and ai, arena on ai and net, and match and
# app play a computer side through ai and a war between two machines through net. The map editor's
# model (editor) stands on rules and ai (its fairness meter plays the arena's wars), and its screen in
# app draws it. An include that reaches up (and so could close a circle between folders) fails this
# check. Usage: check_layers.sh [source folder]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

declare -A allowed=(
  [rules]="rules"
  [shell]="rules shell"
  [battlefield]="rules shell battlefield"
  [match]="rules ai net shell battlefield match"
  [app]="rules ai net editor shell battlefield match app"
  [mapc]="mapc rules/tiles.h rules/terrain.h rules/mapcompile.h rules/mapcheck.h rules/mapdecompile.h"
  [ai]="rules ai"
  [net]="rules ai net"
  [editor]="rules ai editor"
  [arena]="rules ai net arena"
)

faults=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")"
    case "$target" in */*) ;; *) continue ;; esac # a header of the same folder
    ok=0
    for entry in ${allowed[$folder]}; do
      if [ "$target" = "$entry" ] || [ "${target%%/*}" = "$entry" ]; then ok=1; fi
    done
    if [ "$ok" -eq 0 ]; then
      echo "${file#"$root"/} includes $target: $folder/ may include only ${allowed[$folder]}" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$folder" --include='*.h' --include='*.cpp' || true)
done

if [ "$faults" -gt 0 ]; then
  echo "$faults include(s) reach against the layers" >&2
  exit 1
fi
echo "the folders include only themselves and the layers below them"
