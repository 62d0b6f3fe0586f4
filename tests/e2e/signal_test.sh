#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT at the main menu end the program with status
# 128 + the signal's number and give the terminal back as it was.
source "$(dirname "$0")/lib.sh"

write_config
for signal in TERM HUP INT; do
  tmux -S "$socket" kill-server 2> /dev/null
  rm -f "$work/status" "$work/pid" "$work"/stty.*
  start_program
  wait_until "the banner" pane_shows "< Hit any Key to Continue! >"
  send_keys x
  wait_until "the main menu" row_is 3 "                            M A I N   M E N U"
  kill -s "$signal" "$(cat "$work/pid")"
  wait_until "the program to end on SIG$signal" program_ended
  expect_status $((128 + $(kill -l "$signal")))
  expect_terminal_restored
  pane_lacks "M A I N   M E N U" || fail "the menu is still on the screen after SIG$signal"
done

finish
