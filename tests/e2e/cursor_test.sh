#!/usr/bin/env bash
# The terminal's cursor is the program's: hidden but in place after a prompt
# that waits for a key (the banner's, the menu's question, the printing's),
# shown after the typed text during a line input, following a Backspace.
source "$(dirname "$0")/lib.sh"

write_config
start_program

wait_until "the banner's prompt" row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
expect_cursor "the banner's prompt" 24 56 0

send_keys x
wait_for_pane "the main menu" main_menu.txt
expect_cursor "the menu's question" 24 46 0

send_keys m
wait_until "the printing's first question" \
  row_is 6 "    Does your printer support IBM graphic characters? =>"
expect_cursor "the printer question" 6 58 0

send_keys n
wait_until "the first level's question" row_is 8 "    Begin Printing at Trov Level, [0=Quit] => ?"
expect_cursor "the empty line input" 8 49 1
send_keys 1 2
wait_until "the typed level" row_is 8 "    Begin Printing at Trov Level, [0=Quit] => ? 12"
expect_cursor "the line input after 12" 8 51 1
send_keys BSpace
wait_until "the level taken back" row_is 8 "    Begin Printing at Trov Level, [0=Quit] => ? 1"
expect_cursor "the line input after a Backspace" 8 50 1

# 0 ends the printing: back at the menu the cursor is hidden again.
send_keys BSpace 0 Enter
wait_for_pane "the main menu again" main_menu.txt
expect_cursor "the menu's question again" 24 46 0

send_keys q
wait_until "the program to end" program_ended
expect_status 0
expect_terminal_restored
finish
