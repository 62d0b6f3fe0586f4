#!/usr/bin/env bash
# The tune through ALSA. An asoundrc sends ALSA's default device to its file
# plugin: what the program sounds is captured, starts with section 1's notes
# at T255 staccato (D of octave 2 eight times, then G, A, B) and is the start
# of what trovtune writes. The unattended run sounds nothing. With a default
# device that cannot be opened the program works as before, silently, and says
# nothing about it.
source "$(dirname "$0")/lib.sh"

trovtune=$(dirname "$TROVUTIL")/trovtune
[[ -x $trovtune ]] || { fail "no trovtune beside $TROVUTIL"; finish; }
rate=44100
capture=$work/capture.raw

# ALSA reads ~/.asoundrc; the tmux server, started below, passes HOME on.
export HOME=$work/home
unset XDG_CONFIG_HOME ALSA_CONFIG_PATH
mkdir -p "$HOME"
write_config

# run_program: the banner, a few seconds of tune, a key, the menu, Q.
run_program() {
  local what=$1
  tmux -S "$socket" kill-server 2> /dev/null
  rm -f "$work/status" "$work/pid" "$work"/stty.* "$work/err"
  E2E_STDERR=$work/err start_program
  wait_until "the banner ($what)" \
    row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
  sleep 3
  send_keys x
  wait_until "the main menu ($what)" pane_shows "M A I N   M E N U"
  send_keys q
  wait_until "the program to end ($what)" program_ended
  expect_status 0
  expect_terminal_restored
  [[ -s $work/err ]] && fail "$what: the program wrote to standard error: $(cat "$work/err")"
}

# Each stretch of tone in 16-bit samples: where it starts, how many samples it
# has, and its frequency from the distance between its first and last rising
# edges.
tones() {
  od -An -v -td2 -w2 "$1" | awk -v rate=$rate -v most="$2" '
    { v = $1 + 0 }
    v != 0 && !inside { inside = 1; start = n; rises = 0 }
    v != 0 && n > start && prev < 0 && v > 0 { if (rises++ == 0) first = n; last = n }
    v == 0 && inside {
      inside = 0
      hz = rises > 1 ? (rises - 1) * rate / (last - first) : 0
      printf "%d %d %.2f\n", start, n - start, hz
      if (++count == most) exit
    }
    { prev = v; n++ }'
}

# --- sound to a file
cat > "$HOME/.asoundrc" << EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$capture"
  format "raw"
}
EOF

# The unattended run, without a terminal, sounds nothing.
(cd "$game" && "$TROVUTIL" auto > "$work/auto.out" 2> "$work/auto.err" < /dev/null)
[[ -e $capture ]] && fail "the unattended run opened the sound device"

run_program "sound to a file"

if [[ ! -s $capture ]]; then
  fail "nothing was sounded"
else
  # Section 1, then section 2's first note: Hz and length (8 or 4) of each.
  expected=(293.66 8 293.66 8 293.66 4 293.66 8 293.66 8 293.66 4 293.66 8 293.66 8
    392.00 4 440.00 4 493.88 4 293.66 8)
  notes=$((${#expected[@]} / 2))
  mapfile -t measured < <(tones "$capture" $notes)
  ((${#measured[@]} == notes)) || fail "the capture holds ${#measured[@]} tones, not $notes"
  begin=0
  for ((i = 0; i < ${#measured[@]}; i++)); do
    read -r start samples hz <<< "${measured[i]}"
    want_hz=${expected[2 * i]} length=${expected[2 * i + 1]}
    # At T255 a note of length L lasts 240/255/L seconds; staccato sounds 3/4 of it.
    verdict=$(awk -v start="$start" -v samples="$samples" -v hz="$hz" -v want_hz="$want_hz" \
      -v begin="$begin" -v l="$length" -v rate=$rate 'BEGIN {
        note = 240 / 255 / l * rate
        ok = (hz - want_hz) ^ 2 <= (want_hz * 0.01) ^ 2
        ok = ok && (start - begin) ^ 2 <= 1 && (samples - note * 0.75) ^ 2 <= 1
        printf "%s %.6f", ok ? "ok" : "bad", begin + note }')
    [[ $verdict == ok* ]] ||
      fail "note $((i + 1)): $samples samples of $hz Hz at sample $start, expected $want_hz Hz"
    begin=${verdict#* }
  done

  "$trovtune" "$work/tune.wav" > /dev/null || fail "trovtune failed"
  size=$(stat -c %s "$capture")
  # Sections 1 and 2 at least, about 3.7 seconds; the tune itself is longer.
  ((size >= 3 * rate * 2)) || fail "only $size bytes were sounded"
  cmp -s -n "$size" "$capture" <(tail -c +45 "$work/tune.wav") ||
    fail "what was sounded is not the start of trovtune's tune"
fi

# --- no usable device
cat > "$HOME/.asoundrc" << EOF
pcm.!default {
  type hw
  card 97
}
EOF
run_program "no usable device"

finish
