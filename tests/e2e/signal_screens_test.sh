#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT on a line input (the purge's question), in the
# letter form's field editor and at a pause (the banner): each ends the
# program with status 128 + the signal's number, gives the terminal back as
# it was, and leaves the mail files as they were (nothing half sent).
source "$(dirname "$0")/lib.sh"

write_config

# run_to SCREEN: from the start to that screen.
run_to() {
  wait_until "the banner" pane_shows "< Hit any Key to Continue! >"
  [[ $1 == pause ]] && return
  send_keys x
  wait_until "the main menu" row_is 3 "                            M A I N   M E N U"
  case $1 in
    line_input)
      send_keys p
      wait_until "the purge's question" pane_shows "Idle days before deletion is => ?"
      send_keys 4 2
      wait_until "the typed digits" pane_shows "Idle days before deletion is => ? 42"
      ;;
    field_editor)
      send_keys s
      wait_until "the letter form" pane_shows "All Lost Trov Players!"
      send_keys T o p i c
      wait_until "the typed topic" pane_shows "Topic"
      ;;
  esac
}

for screen in pause line_input field_editor; do
  for signal in TERM HUP INT; do
    tmux -S "$socket" kill-server 2> /dev/null
    rm -f "$work/status" "$work/pid" "$work"/stty.* "$game/MailCntl.dat" "$game/Mail.dat"
    start_program
    run_to "$screen"
    kill -s "$signal" "$(cat "$work/pid")"
    wait_until "the program to end on SIG$signal at the $screen" program_ended
    expect_status $((128 + $(kill -l "$signal")))
    expect_terminal_restored
    [[ ! -e $game/MailCntl.dat && ! -e $game/Mail.dat ]] ||
      fail "SIG$signal in the $screen left mail files behind"
    [[ ! -e $game/TROVUTIL.ERR ]] || fail "SIG$signal in the $screen wrote an error record"
    size=$(stat -c %s "$game/Trov.Log" 2> /dev/null)
    [[ $size == 115 ]] || fail "after SIG$signal in the $screen the log is ${size:-missing} bytes"
  done
done

finish
