#!/usr/bin/env bash
# The unattended purge typed at a shell in a terminal: its report is plain
# lines that stay on the terminal and in its scrollback once the program has
# ended, in the report's order, with no full screen and no pauses; the menu's
# purge keeps its waits (tests of the purge screen).
source "$(dirname "$0")/lib.sh"

demo=$(dirname "$TROVUTIL")/trovdemo
[[ -x $demo ]] || { echo "SKIP: no trovdemo beside trovutil"; exit 0; }
"$demo" "$game" > /dev/null || fail "trovdemo could not make the demo directory"

started=$SECONDS
start_program auto
wait_until "the purge to end" program_ended
elapsed=$((SECONDS - started))
expect_status 0
# With its pauses the purge would take 2 s a deletion and 7 s more.
((elapsed <= 4)) || fail "the run took $elapsed s: it paused"
# No full screen was started: no alternate screen, the cursor as the shell had it.
[[ $(pane_flag alternate_on) == 0 ]] || fail "the alternate screen is on"
[[ $(pane_flag cursor_flag) == 1 ]] || fail "the cursor is hidden"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal settings changed"

# The whole terminal: its scrollback, then the rows on the screen.
tmux -S "$socket" capture-pane -p -J -S - | sed 's/ *$//' > "$work/terminal"
lines=(
  "e2e: before trovutil"
  "trovutil: unattended purge of "
  "  => Trov Utility ... Automatic Clean Up Executing <="
  "trovutil: the game's files as they were before this purge are in TrovBackup/"
  "  Deleting Inactive User ... Tarquin Mossby ... after 45"
  "  Deleting Visiting User ... Newcomer Pell ... after 12"
  "  Deleting Inactive User ... Lady Kestrel ... after 90"
  "  Deleting Inactive User ... Bodo the Bold ... after 400"
  "  Compress Mail File(s)"
  "  Starting DOS Delete of Trash .. Patch*.dat & Junk*.*"
  "  => Trov Automatic Clean Up Utility Finished <="
  'e2e-shell$'
)
at=0
for line in "${lines[@]}"; do
  found=$(tail -n +$((at + 1)) "$work/terminal" | grep -nF -m1 -- "$line" | cut -d: -f1)
  if [[ -z $found ]]; then
    fail "the terminal does not hold \"$line\" after line $at"
    continue
  fi
  at=$((at + found))
done
scrolled=$(tmux -S "$socket" display-message -p '#{history_size}')
((scrolled > 0)) || echo "note: the report fitted the screen; nothing went to the scrollback"
grep -q $'\e' "$work/terminal" && fail "the terminal holds escape bytes"

if ((failures > 0)); then
  echo "--- the terminal:"
  cat "$work/terminal"
fi
finish
