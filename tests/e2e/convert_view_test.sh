#!/usr/bin/env bash
# The converter on the real terminal: convert a drawing of level 5, mirror it
# left to right, save it, then view the saved level (V) in the program's and
# the user's view. From the converter on, every screen is light cyan on red.
source "$(dirname "$0")/lib.sh"

write_config
mkdir -p "$game/TrovData"
# A room of single lines with the stairs up and the teleport square in it,
# the stairs down outside; code page 437 bytes, CR LF lines.
{
  printf '\xda\xc4\xc4\xc4\xc4\xc4\xc4\xbf\r\n'
  printf '\xb3 U  X \xb3\r\n'
  printf '\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xd9    D\r\n'
} > "$game/TrovData/Trov5"
start_program

wait_until "the banner's prompt" row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
send_keys x
wait_for_pane "the main menu" main_menu.txt
send_keys c
wait_until "the converter's title" row_is 3 "  * Trov Initalizer *"
wait_until "the level prompt" \
  row_is 14 "  What level needs conversion?, Input 0 to Quit >> ?"
colours=$(colour_at 3 "Trov Initalizer")
[[ $colours == "14 1" ]] || fail "the converter's title is in colours '$colours', not 11 on 4"

send_keys 5 Enter
wait_for_pane "the drawing" convert_drawing.txt
send_keys m
wait_until "the left/right question" \
  row_is 23 "   Mirror Trov .... Left <=> Right .... Y/N =>"
send_keys y
wait_for_pane "the mirrored drawing" convert_mirrored.txt

send_keys s
wait_until "the title again after the save" \
  row_is 14 "  What level needs conversion?, Input 0 to Quit >> ?"
level_file=$game/TrovData/Trov5.DAT
[[ $(stat -c %s "$level_file" 2> /dev/null) == 2000 ]] || fail "Trov5.DAT is not 2,000 bytes"
[[ $(head -c 20 "$level_file") == "$(printf '%-10s%-10s' ' 5' ' 0')" ]] ||
  fail "record 1 of Trov5.DAT"
[[ $(tail -c +81 "$level_file" | head -c 20) == "$(printf '%-10s%-10s' ' 4' ' 59')" ]] ||
  fail "record 2 of Trov5.DAT does not name the mirrored teleport square"
drawing_size=$(stat -c %s "$game/TrovData/Trov5")
[[ $drawing_size == 240 ]] || fail "the mirrored drawing is $drawing_size bytes, not 3 lines of 80"

send_keys 0 Enter
wait_for_pane "the main menu after the converter" main_menu.txt
colours=$(colour_at 3 "M A I N")
[[ $colours == "14 1" ]] ||
  fail "the menu after the converter is in colours '$colours', not 11 on 4"

send_keys v
wait_until "the viewer's level prompt" row_is 25 "  What Level => ?"
send_keys 5 Enter
wait_for_pane "the program's view" convert_view_program.txt
send_keys x
wait_for_pane "the user's view" convert_view_user.txt
send_keys x
wait_for_pane "the main menu after the viewer" main_menu.txt

send_keys q
wait_until "the program to end" program_ended
expect_status 0
expect_terminal_restored

finish
