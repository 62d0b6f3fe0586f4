#!/usr/bin/env bash
# The banner, then the main menu in bright white on red, keys that the menu
# ignores, the configuration display, and Q giving the shell its screen back.
source "$(dirname "$0")/lib.sh"

write_config
start_program

wait_until "the banner" row_is 3 "                      *    TrovUtil a SysOp Tool For    *"
wait_until "the banner's prompt" \
  row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
row_is 2 "                      ***********************************" ||
  fail "row 2 is not the banner's top border"
[[ $(pane_flag alternate_on) == 1 ]] || fail "the program does not draw on the alternate screen"

# The banner takes the first key.
send_keys x
wait_for_pane "the main menu" main_menu.txt
colours=$(colour_at 3 "M A I N")
[[ $colours == "15 1" ]] || fail "the menu title is in colours '$colours', not bright white on red"

# Keys that are not in the menu's table change nothing: an arrow, Escape,
# Ctrl+C (a key, not a signal), a function key, a digit, a letter.
send_keys Up
send_keys Escape
send_keys C-c
send_keys F1 5 z
# Nothing is to appear, so only a pause can show it; D below shows that the
# menu still takes keys afterwards.
sleep 0.7
program_ended && fail "the program ended on a key the menu ignores"
expect_pane main_menu.txt

send_keys D
wait_until "the choice echoed" \
  row_is 24 "                        Input Your Choice => Review Configuration File"
wait_for_pane "the configuration display" config_display.txt
send_keys Enter
wait_for_pane "the main menu again" main_menu.txt

send_keys q
wait_until "the choice echoed" row_is 24 "                        Input Your Choice => Quit"
wait_until "the program to end" program_ended
expect_status 0
expect_terminal_restored
pane_lacks "M A I N   M E N U" || fail "the menu is still on the screen after quitting"

finish
