#!/usr/bin/env bash
# The music keys with the game's sound captured: B stops the match's song, V starts it again.
# ALSA's default device is pointed at a WAV file over the null device, and sox measures the
# stretches of the capture recorded after each key. The stretches are counted in captured sound, not
# in wall time: a game slowed down by a busy machine writes its sound later, not less of it.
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
shot_when 00-setup on_setup >/dev/null
press Return # the setup screen's OK: the match starts its first song
shot_when 01-match in_match >/dev/null
# The WAV header (44 bytes) and some sound after it.
header_written() { [ -s "$capture" ] && [ "$(stat -c %s "$capture")" -gt 4096 ]; }
within "$WAIT_SECONDS" header_written || fail "nothing was captured: $(cat "$ARTIFACTS/stderr.txt")"

# The capture's format, from its WAV header.
channels=$(od -An -t u2 -j 22 -N 2 "$capture" | tr -d ' ')
rate=$(od -An -t u4 -j 24 -N 4 "$capture" | tr -d ' ')
bits=$(od -An -t u2 -j 34 -N 2 "$capture" | tr -d ' ')
frame=$((channels * bits / 8))
[ "$bits" -eq 16 ] || fail "captured $bits-bit samples"
size() { local s; s=$(stat -c %s "$capture"); echo $((s / frame * frame)); }
# Waits until SECONDS of sound were captured after the size FROM; echoes the size then.
after() {
  local from="$1" bytes
  bytes=$(awk -v s="$2" -v r="$rate" -v f="$frame" 'BEGIN { printf "%d", s * r * f }')
  grown() { [ "$(size)" -ge $((from + bytes)) ]; }
  within "$WAIT_SECONDS" grown || fail "the capture did not grow by $2 s of sound"
  size
}
# The largest sample between two sizes of the capture, from 0 (silence) to 1.
peak() {
  tail -c +$(($1 + 1)) "$capture" | head -c $(($2 - $1)) >"$SCRATCH/part.raw"
  sox -t raw -r "$rate" -e signed -b 16 -c "$channels" "$SCRATCH/part.raw" -n stat 2>&1 |
    sed -n 's/^Maximum amplitude: *//p'
}
louder() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

first=$(size)
to=$(after "$first" 2)
playing=$(peak "$first" "$to")
louder "$playing" 0.01 || fail "no music in the match (peak $playing)"

# After each key, a second of sound lets the song stop or start, then two seconds are measured.
press b
from=$(after "$(size)" 1)
to=$(after "$from" 2)
stopped=$(peak "$from" "$to")
louder "$stopped" 0.001 && fail "B did not stop the music (peak $stopped)"

press v
from=$(after "$(size)" 1)
to=$(after "$from" 2)
again=$(peak "$from" "$to")
louder "$again" 0.01 || fail "V did not start the music again (peak $again)"
cp "$capture" "$ARTIFACTS/capture.wav" 2>/dev/null || true
echo "peaks: playing $playing, after B $stopped, after V $again"
