#!/usr/bin/env bash
# The music keys with the game's sound captured: B stops the match's song, V starts it again.
# ALSA's default device is pointed at a WAV file over the null device, and sox measures the
# stretches of the capture recorded after each key.
source "$(dirname "$0")/lib/common.sh"

game_folder
capture="$SCRATCH/capture.wav"
cat >"$SCRATCH/asound.conf" <<EOF
pcm.!default {
  type plug
  slave { pcm { type file; slave { pcm { type null } }; file "$capture"; format "wav" }; format S16_LE }
}
EOF
export ALSA_CONFIG_PATH="$SCRATCH/asound.conf"
# Small fragments keep the capture close to real time.
printf '[sound]\nalsa_fragsize = 441\n' >>allegro.cfg

start_game maps/MicroZem.zem
sleep 1
press Return # the setup screen's OK: the match starts its first song
sleep 2
[ -s "$capture" ] || fail "nothing was captured: $(cat "$ARTIFACTS/stderr.txt")"

# The capture's format, from its WAV header.
channels=$(od -An -t u2 -j 22 -N 2 "$capture" | tr -d ' ')
rate=$(od -An -t u4 -j 24 -N 4 "$capture" | tr -d ' ')
bits=$(od -An -t u2 -j 34 -N 2 "$capture" | tr -d ' ')
frame=$((channels * bits / 8))
[ "$bits" -eq 16 ] || fail "captured $bits-bit samples"
size() { local s; s=$(stat -c %s "$capture"); echo $((s / frame * frame)); }
# The largest sample between two sizes of the capture, from 0 (silence) to 1.
peak() {
  tail -c +$(($1 + 1)) "$capture" | head -c $(($2 - $1)) >"$SCRATCH/part.raw"
  sox -t raw -r "$rate" -e signed -b 16 -c "$channels" "$SCRATCH/part.raw" -n stat 2>&1 |
    sed -n 's/^Maximum amplitude: *//p'
}
louder() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

first=$(size)
sleep 2
playing=$(peak "$first" "$(size)")
louder "$playing" 0.01 || fail "no music in the match (peak $playing)"

press b
sleep 1
from=$(size)
sleep 2
stopped=$(peak "$from" "$(size)")
louder "$stopped" 0.001 && fail "B did not stop the music (peak $stopped)"

press v
sleep 1
from=$(size)
sleep 2
again=$(peak "$from" "$(size)")
louder "$again" 0.01 || fail "V did not start the music again (peak $again)"
cp "$capture" "$ARTIFACTS/capture.wav" 2>/dev/null || true
echo "peaks: playing $playing, after B $stopped, after V $again"
