#!/usr/bin/env bash
# The click and the music really sound through Allegro: the ALSA output is captured to a WAV file
# (no sound card needed) and measured with sox. Without the instrument patches the music is silent,
# which proves that the songs are played with our instrument set (patches/, found through allegro.cfg).
source "$(dirname "$0")/lib/common.sh"

soundcheck="$RUN_DIR/../tools/soundcheck"
[ -x "$soundcheck" ] || fail "soundcheck was not built"
song="$(sed -n 2p "$RUN_DIR/playlist.txt")"

# Lays out a folder like the runnable one, with soundcheck in the game's place.
# Usage: sound_folder DIR with-patches|without-patches
sound_folder() {
  local dir="$1"
  mkdir -p "$dir"
  cp -r "$RUN_DIR/midi" "$RUN_DIR/click.wav" "$dir/"
  cp "$soundcheck" "$dir/soundcheck"
  if [ "$2" = with-patches ]; then
    cp -r "$RUN_DIR/patches" "$dir/"
    cp "$RUN_DIR/allegro.cfg" "$dir/"
  else
    echo "[sound]" >"$dir/allegro.cfg"
  fi
  grep -q '^\[sound\]' "$dir/allegro.cfg" || fail "allegro.cfg has no [sound] section"
  # Near real-time buffers (the file is read as one [sound] section), so the capture follows the
  # playing clock closely.
  echo "alsa_fragsize = 441" >>"$dir/allegro.cfg"
}

# Plays the click and 4 s of the song with ALSA writing everything to DIR/capture.wav.
capture() {
  local dir="$1"
  cat >"$dir/asound.conf" <<EOF
pcm.!default {
  type plug
  slave { pcm "tofile" format S16_LE }
}
pcm.tofile {
  type file
  slave.pcm "nothing"
  file "$dir/capture.wav"
  format "wav"
}
pcm.nothing { type null }
EOF
  (cd "$dir" && ALSA_CONFIG_PATH="$dir/asound.conf" ./soundcheck click.wav "$song" 4) >"$dir/out.txt" 2>&1 ||
    { cat "$dir/out.txt"; fail "soundcheck failed in $dir"; }
  cat "$dir/out.txt"
  [ -s "$dir/capture.wav" ] || fail "nothing was captured in $dir"
}

# RMS level in dB of a stretch of a capture: level FILE START LENGTH
level() {
  sox "$1" -n trim "$2" "$3" stats 2>&1 | awk '/RMS lev dB/ { print $4 }'
}

loud() { # true when the level is above -45 dB
  awk -v l="$1" 'BEGIN { exit !(l != "-inf" && l + 0 > -45) }'
}

start_display

with="$SCRATCH/with"
sound_folder "$with" with-patches
capture "$with"
cp "$with/capture.wav" "$ARTIFACTS/with-patches.wav"
grep -q "midi driver: DIGMID" "$with/out.txt" || fail "the music was not played by the software synthesizer"
click_level="$(level "$with/capture.wav" 0 0.3)"
music_level="$(level "$with/capture.wav" 1.0 3)"
echo "with patches: click $click_level dB, music $music_level dB"
loud "$click_level" || fail "the click made no sound ($click_level dB)"
loud "$music_level" || fail "the song made no sound ($music_level dB)"

without="$SCRATCH/without"
sound_folder "$without" without-patches
capture "$without"
cp "$without/capture.wav" "$ARTIFACTS/without-patches.wav"
silent_click="$(level "$without/capture.wav" 0 0.3)"
silent_music="$(level "$without/capture.wav" 1.0 3)"
echo "without patches: click $silent_click dB, music $silent_music dB"
loud "$silent_click" || fail "the click made no sound without patches ($silent_click dB)"
loud "$silent_music" && fail "music sounded without patches ($silent_music dB): the test proves nothing"
echo "audio: click and music sound, and the music needs the patches"
