#!/usr/bin/env bash
# Every fatal error a player can cause with a missing or damaged file, once each, on a fresh copy
# of the runnable folder: the exact message on standard error and exit status 1. The message also
# shows in a window that waits for its OK, which the test presses; a case whose window never shows
# fails.
source "$(dirname "$0")/lib/common.sh"

# name | how the folder is spoilt | the game's argument | keys before the error | the message
cases=(
  'damaged-picture|: >GFX/logo.tga||-|Error003: load_bitmap for "GFX/logo.tga" failed'
  'missing-click|rm click.wav||-|Error004: load_wav for "click.wav" failed'
  'damaged-click|head -c 20 "$RUN_DIR/click.wav" >click.wav||-|Error004: load_wav for "click.wav" failed'
  'missing-font|rm font.dat||-|Error005: load_datafile for "font.dat" failed'
  'damaged-font|head -c 16 "$RUN_DIR/font.dat" >font.dat||-|Error005: load_datafile for "font.dat" failed'
  'missing-map|:|maps/Nowhere.zem|Return|Error010: Map "maps/Nowhere.zem" was not found'
  'missing-menu-music|rm midi/menu.mid||-|Error011: Midi file "midi/menu.mid" could not be loaded'
  'missing-song|rm midi/lament.mid|maps/MicroZem.zem|Return|Error011: Midi file "midi/lament.mid" could not be loaded'
  'damaged-song|: >midi/march.mid|maps/MicroZem.zem|Return|Error011: Midi file "midi/march.mid" could not be loaded'
  'map-without-cells|printf "\024\013" >maps/Empty.zem|maps/Empty.zem|Return|Error012: Map "maps/Empty.zem" is not a valid map'
)

start_display
failures=()
printf '%-20s %-6s %s\n' case status "standard error"
for entry in "${cases[@]}"; do
  IFS='|' read -r name spoil argument keys message <<<"$entry"
  folder="$SCRATCH/$name"
  cp -r "$RUN_DIR" "$folder"
  cd "$folder"
  eval "$spoil"
  args=()
  [ -n "$argument" ] && args=("$argument")
  ./Dravik "${args[@]}" >"$ARTIFACTS/$name.stdout" 2>"$ARTIFACTS/$name.stderr" &
  GAME_PID=$!
  if [ "$keys" != "-" ]; then
    # The setup screen comes first: its OK starts the match that meets the error.
    wait_game_window
    shot_when "$name-setup" on_setup >/dev/null
    pointer_aside
    press $keys
  fi
  answer_fatal_message "$name"
  got="$(grep "^Error" "$ARTIFACTS/$name.stderr" || true)"
  printf '%-20s %-6s %s\n' "$name" "$GAME_STATUS" "$got"
  if [ "$GAME_STATUS" -ne 1 ] || ! grep -qxF "$message" "$ARTIFACTS/$name.stderr"; then
    failures+=("$name: status $GAME_STATUS, expected 1 and: $message")
  fi
  cd "$SCRATCH"
  rm -rf "$folder"
done
[ ${#failures[@]} -eq 0 ] || fail "$(printf '\n  %s' "${failures[@]}")"
echo "every fatal error reported"
