#!/usr/bin/env bash
# A player's name and a letter holding escape sequences and control bytes:
# the status display and the mail reader show every byte as its glyph, and
# the screen around them stays as it should be: no byte moved the cursor,
# cleared the screen, set the window title or rang the bell.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C  # the records are written byte by byte

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
text() { printf '%-*s' "$2" "$1"; }

# ESC [2J, ESC [H, BEL, BS, CR, LF, "Evil", ESC ]0;x BEL, DEL: 22 bytes.
evil=$'\e[2J\e[H\a\b\r\nEvil\e]0;x\a\x7f'
# The same as the screen's glyphs, in UTF-8.
evil_glyphs='←[2J←[H•◘♪◙Evil←]0;x•⌂'

write_config
{
  le16 1; text "$evil" 31; text "12-19-2026" 10; text "09:14:52" 8
  le16 34; le16 120; le16 900; le16 0; le16 250; le16 0  # minutes, moves, points, cash
  le16 1; le16 10; le16 20; le16 1                       # level, row, column, in room
  text "11010000100000010001" 20
  le16 0; le16 0                                         # mail waiting, cloaked
  for w in 1 2 3 4 5 6 7 8 9 0; do le16 0; done          # the game's words, teleport
} > "$game/Trov.Log"
size=$(stat -c %s "$game/Trov.Log")
[[ $size == 115 ]] || fail "the player's record is $size bytes, not 115"

# One letter from the player (1) to user 7, its topic and first line hostile too.
{
  le16 1; le16 1; le16 7; text "$evil" 31; text $'\e[31mRed\e[0m' 31; text "12-19-2026" 10
  text "$evil" 30; le16 0; le16 0; le16 1; le16 1; le16 7
} > "$game/MailCntl.dat"
{
  le16 1; text "$evil" 55
  for j in 2 3 4 5 6 7; do le16 1; text "line $j" 55; done
} > "$game/Mail.dat"

start_program
wait_until "the banner" pane_shows "< Hit any Key to Continue! >"
send_keys x
wait_until "the main menu" row_is 3 "                            M A I N   M E N U"

# The review starts on the sysop's record, which the sign-on added as record 2.
send_keys u
wait_until "the sysop's status" row_is 4 "    User Name/Handle: SYSOP"
send_keys n
wait_until "the player's status" row_is 4 "    User Name/Handle: $evil_glyphs"
row_is 3 "$(printf '%-39s%s' "      Game Data Base: Game1.DAT" "=> Review Options <=")" ||
  fail "row 3 is not intact beside the hostile name"
row_is 5 "$(printf '%-39s%s' " Last Date Trov Used: 12-19-2026" "Q) Quit to Main Menu")" ||
  fail "row 5 is not intact below the hostile name"
[[ $(pane_flag pane_title) != x ]] || fail "the name set the window title"
send_keys q
wait_until "the main menu again" row_is 3 "                            M A I N   M E N U"

send_keys r
wait_until "the letter" pane_shows "Reading Mail, Letter 1 of 1"
row_is 1 "                       Reading Mail, Letter 1 of 1" ||
  fail "the letter's title is not in its place"
row_is 5 "     To: ←[31mRed←[0m$(printf '%19s')<= User # 7" || fail "row 5 is not the addressee"
row_is 6 "   From: $evil_glyphs$(printf '%9s')<= User # 1" || fail "row 6 is not the sender"
row_is 7 "  Topic: $evil_glyphs$(printf '%8s')" || row_is 7 "  Topic: $evil_glyphs" ||
  fail "row 7 is not the topic"
row_is 9 "  $evil_glyphs" || fail "row 9 is not the letter's first line"
row_is 15 "  line 7" || fail "row 15 is not the letter's last line"
row_is 18 "  => N)ext, P)revious, D)elete, Q)uit <=" || fail "the prompt is not on row 18"
send_keys q
wait_until "the main menu again" row_is 3 "                            M A I N   M E N U"
send_keys q
wait_until "the program to end" program_ended
expect_status 0
expect_terminal_restored

finish
