#!/usr/bin/env bash
# Mail on the real terminal: the sysop's waiting letter from a player shown at
# start, answered with R)eply; a letter sent to all players; all mail read and
# the sysop's copy deleted; Marla zapped from the review; quit. The mail files and the mail flags in the user
# log are then checked against the slots and bytes those steps must give.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C  # the files are built byte by byte

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
text() { printf '%-*s' "$2" "$1"; }
zeros() { head -c "$1" /dev/zero; }

# A 115-byte user record: Status, name, date, time, zeros up to MailWaiting
# at offset 91, then zeros to the end.
user_record() {
  le16 1
  text "$1" 31
  text "12-19-2026" 10
  text "09:14:52" 8
  zeros 40
  le16 "$2"
  zeros 22
}

# Bytes of a file as hex: hex FILE OFFSET WIDTH.
hex() { od -An -tx1 -j "$2" -N "$3" "$game/$1" | tr -d ' \n'; }
# Text bytes of a file: bytes FILE OFFSET WIDTH.
bytes() { dd if="$game/$1" bs=1 skip="$2" count="$3" 2> /dev/null; }

write_config
mkdir -p "$game/TrovData"  # where memory files live; the zap looks there
{
  user_record "SYSOP" 1
  user_record "Marla Thistlewood" 0
} > "$game/Trov.Log"
# One letter, from Marla (user 2) to the sysop (user 1), in slot 1.
{
  le16 1; le16 2; le16 1
  text "Marla Thistlewood" 31
  text "SYSOP" 31
  text "12-19-2026" 10
  text "Lost my torch" 30
  le16 0; le16 0; le16 1; le16 1; le16 7
} > "$game/MailCntl.dat"
{
  le16 1; text "Where did my torch go?" 55
  for _ in 2 3 4 5 6 7; do le16 1; text "" 55; done
} > "$game/Mail.dat"
[[ $(stat -c %s "$game/Trov.Log") == 230 && $(stat -c %s "$game/MailCntl.dat") == 118 &&
  $(stat -c %s "$game/Mail.dat") == 399 ]] || fail "the fixture files have the wrong sizes"

start_program
wait_until "the banner's prompt" \
  row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
send_keys x

# The sysop's flag is set: the letter comes before the menu, with R)eply.
wait_until "the sysop's mail heading" row_is 10 "                            Reading SYSOP Mail"
wait_for_pane "the sysop's letter" mail_sysop_letter.txt
send_keys r
wait_until "the reply form" row_is 6 "         To: Marla Thistlewood"
row_is 18 "      Choice => /MAIL or /QUIT and/or <CR> <= Indexs one line" ||
  fail "the form's last row is not the command line"
send_keys -l "Your torch"
send_keys Enter
send_keys -l "Look on level 3. /MAIL"
send_keys Enter
# The letter answered was the sysop's last: the reader ends and the menu follows.
wait_for_pane "the main menu after the reply" main_menu.txt

send_keys s
wait_until "the form for all players" row_is 6 "         To: All Lost Trov Players!"
send_keys -l "Meeting"
send_keys Enter
send_keys -l "Friday at eight /m"
send_keys Enter
wait_for_pane "the main menu after sending" main_menu.txt

# Slot 1, freed by the reply, took the sysop's copy; the reply is in slot 2 and
# Marla's copy in slot 3.
send_keys r
wait_until "the first of three letters" \
  row_is 1 "                       Reading Mail, Letter 1 of 3"
row_is 5 "     To: All Lost Trov Players!         <= User # 1" ||
  fail "letter 1 is not the sysop's copy"
row_is 18 "  => N)ext, P)revious, D)elete, Q)uit <=" || fail "the reader's prompt is not the plain one"
send_keys n
wait_until "the second letter" row_is 1 "                       Reading Mail, Letter 2 of 3"
row_is 5 "     To: Marla Thistlewood              <= User # 2" || fail "letter 2 is not the reply"
row_is 7 "  Topic: Your torch" || fail "the reply's topic is not shown"
row_is 9 "  Look on level 3." || fail "the reply's line is not cut before the command"
send_keys p
wait_until "the first letter again" row_is 1 "                       Reading Mail, Letter 1 of 3"
send_keys d
wait_until "two letters left" row_is 1 "                       Reading Mail, Letter 1 of 2"
row_is 7 "  Topic: Your torch" || fail "after the deletion the walk does not restart at slot 2"
send_keys q
wait_for_pane "the main menu after reading" main_menu.txt

# Marla is zapped from the review: the letters to her go with her.
send_keys u
wait_until "the review at the sysop's record" row_is 4 "    User Name/Handle: SYSOP"
send_keys n
wait_until "Marla's record" row_is 4 "    User Name/Handle: Marla Thistlewood"
send_keys z
wait_until "the zap question" row_is 12 "         Do you want this player zapped?  Yes/No =>"
send_keys y
# Her slot is free now: the review goes on at the next player, the sysop.
wait_until "the review back at the sysop" row_is 4 "    User Name/Handle: SYSOP"
send_keys q
wait_for_pane "the main menu after the review" main_menu.txt

send_keys q
wait_until "the program to end" program_ended
expect_status 0
expect_terminal_restored

# Three slots, all free: the sysop's copy deleted in the reader, the reply and
# Marla's copy with Marla.
[[ $(stat -c %s "$game/MailCntl.dat") == 354 ]] || fail "MailCntl.dat does not hold three records"
[[ $(stat -c %s "$game/Mail.dat") == 1197 ]] || fail "Mail.dat does not hold 21 line records"
today=$(date +%m-%d-%Y)
expect_slot() {  # SLOT IN_USE TO_USER TO_NAME TOPIC FIRST_LINE
  local at=$((($1 - 1) * 118))
  [[ $(hex MailCntl.dat "$at" 6) == "$(le16 "$2" | od -An -tx1 | tr -d ' \n')0100$(le16 "$3" |
    od -An -tx1 | tr -d ' \n')" ]] || fail "slot $1: InUse, FromUser or ToUser are wrong"
  [[ $(bytes MailCntl.dat $((at + 6)) 31) == "$(text SYSOP 31)" ]] || fail "slot $1: FromName"
  [[ $(bytes MailCntl.dat $((at + 37)) 31) == "$(text "$4" 31)" ]] || fail "slot $1: ToName"
  [[ $(bytes MailCntl.dat $((at + 68)) 10) == "$today" ]] || fail "slot $1: SentDate"
  [[ $(bytes MailCntl.dat $((at + 78)) 30) == "$(text "$5" 30)" ]] || fail "slot $1: Topic"
  [[ $(hex MailCntl.dat $((at + 108)) 10) == "000000000100$(le16 "$6" | od -An -tx1 |
    tr -d ' \n')$(le16 $(($6 + 6)) | od -An -tx1 | tr -d ' \n')" ]] ||
    fail "slot $1: the three words or the line numbers"
}
expect_slot 1 0 1 "All Lost Trov Players!" "Meeting" 1
expect_slot 2 0 2 "Marla Thistlewood" "Your torch" 8
expect_slot 3 0 2 "All Lost Trov Players!" "Meeting" 15
[[ $(bytes Mail.dat $((7 * 57 + 2)) 55) == "$(text "Look on level 3. " 55)" ]] ||
  fail "the reply's first line is not in line record 8"
[[ $(bytes Mail.dat $((14 * 57 + 2)) 55) == "$(text "Friday at eight " 55)" ]] ||
  fail "the first line of Marla's copy is not in line record 15"
# The sysop's last letter went; Marla is gone, her record kept but free, and
# her own flag left as it was.
[[ $(hex Trov.Log 91 2) == 0000 ]] || fail "the sysop's MailWaiting is not 0"
[[ $(hex Trov.Log 115 2) == 0000 ]] || fail "Marla's Status is not 0"
[[ $(hex Trov.Log $((115 + 91)) 2) == 0100 ]] || fail "Marla's MailWaiting is not 1"

finish
