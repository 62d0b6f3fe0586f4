#!/usr/bin/env bash
# Without a terminal that curses can use (standard output sent to a file,
# TERM dumb or not set) an interactive run cannot work: the program exits with
# status 2 and a one-line message on standard error, and curses never starts.
source "$(dirname "$0")/lib.sh"

write_config
run_case() {
  local what=$1
  tmux -S "$socket" kill-server 2> /dev/null
  rm -f "$work/status" "$work/pid" "$work"/stty.* "$work/out" "$work/err"
  E2E_STDERR=$work/err start_program
  wait_until "the program to end ($what)" program_ended
  expect_status 2
  [[ -s $work/err && $(wc -l < "$work/err") == 1 ]] ||
    fail "$what: standard error is not one line: '$(cat "$work/err")'"
  [[ $(pane_flag alternate_on) == 0 ]] || fail "$what: curses took the terminal"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "$what: the terminal settings changed"
  pane_lacks "Hit any Key" || fail "$what: the banner was shown"
  [[ -f $game/Trov.Log ]] && fail "$what: the sysop was signed on"
  if [[ -f $work/out ]] && grep -q $'\e' "$work/out"; then
    fail "$what: terminal controls were written to standard output"
  fi
}

E2E_STDOUT=$work/out run_case "standard output to a file"
E2E_TERM=dumb run_case "TERM=dumb"
E2E_TERM= run_case "no TERM"

finish
