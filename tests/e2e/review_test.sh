#!/usr/bin/env bash
# The user review on the real terminal: step to a player, raise the cash in
# the status editor, move the player two squares, teleport the player to
# another level, quit. The player's record is then compared byte for byte
# with the one written here, patched by hand in the fields those steps change.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C  # the level files are built byte by byte

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
text() { printf '%-*s' "$2" "$1"; }

# The player's record in the log's layout, 115 bytes: name, date, time, then
# the fields below as NAME=VALUE (defaults for the rest).
user_record() {
  local Points=900 Cash=250 Level=1 Row=10 Column=20 InRoom=1 Cloaked=0 LevelWords="21 22 23"
  local field
  for field in "$@"; do local "$field"; done
  local -a words=($LevelWords)
  le16 1
  text "Marla Thistlewood" 31
  text "12-19-2026" 10
  text "09:14:52" 8
  le16 34; le16 120; le32 "$Points"; le32 "$Cash"          # minutes, moves, points, cash
  le16 "$Level"; le16 "$Row"; le16 "$Column"; le16 "$InRoom"
  text "11010000100000010001" 20
  le16 0; le16 "$Cloaked"                                   # mail waiting, cloaked
  le16 11; le16 12; le16 13; le16 14; le16 15; le16 16      # the game's own six words
  le16 "${words[0]}"; le16 "${words[1]}"; le16 "${words[2]}"
  le16 0                                                    # no teleport pending
}

# level_file LEVEL LANDING_ROW LANDING_COLUMN [ROW COLUMN BYTE]...: 25 records
# of 80 bytes, each ending in LF CR: four header records, then grid rows 1 to
# 21 framed in double lines, the landing square an "X", BYTE (octal) at
# (ROW, COLUMN).
level_file() {
  local level=$1 landing_row=$2 landing_column=$3
  shift 3
  local -a rows
  local r c
  rows[1]=$(printf '%65s' '')
  rows[2]=" "$'\311'$(printf '\315%.0s' {1..62})$'\273'
  for ((r = 3; r <= 20; r++)); do rows[r]=" "$'\272'$(printf '%62s' '')$'\272'; done
  rows[21]=" "$'\310'$(printf '\315%.0s' {1..62})$'\274'
  set -- "$landing_row" "$landing_column" X "$@"
  while (($# >= 3)); do
    r=$1 c=$2
    local byte=$3
    [[ $byte != X ]] && byte=$(printf "\\$byte")
    rows[r]=${rows[r]:0:c-1}$byte${rows[r]:c}
    shift 3
  done
  header() { text " $1" 10; text " $2" 10; text "$3" 58; printf '\n\r'; }
  header "$level" 0 "Trov Level $level"
  header "$landing_row" "$landing_column" "Landing in Trov if teleported there!"
  header 0 0 "Location of stairs going up, row/column"
  header 0 0 "Location of stairs going down, row/column"
  for ((r = 1; r <= 21; r++)); do
    printf '%s' "${rows[r]}"
    text " Trov Row $r" 13
    printf '\n\r'
  done
}

# Field bytes of record 1 as hex: field_hex OFFSET WIDTH.
field_hex() { od -An -tx1 -j "$1" -N "$2" "$game/Trov.Log" | tr -d ' \n'; }

write_config
user_record > "$game/Trov.Log"
mkdir "$game/TrovData"
# Level 1: a path square (196) two squares right of the player.
level_file 1 5 5 10 22 304 > "$game/TrovData/Trov1.DAT"
level_file 2 12 40 > "$game/TrovData/Trov2.DAT"
for n in 1 2; do
  size=$(stat -c %s "$game/TrovData/Trov$n.DAT")
  [[ $size == 2000 ]] || fail "level file $n is $size bytes, not 2000"
done

start_program
wait_until "the banner's prompt" pane_shows "< Hit any Key to Continue! >"
send_keys x
wait_until "the main menu" pane_shows "M A I N   M E N U"

# The review starts on the sysop's record, which the sign-on added as record 2.
send_keys u
wait_until "the sysop's status" row_is 4 "    User Name/Handle: SYSOP"
wait_until "the review menu" row_is 19 "$(printf '%-42s%s' "    Current Location: In Room" \
  "Your Choice # is => ?")"
send_keys n
wait_until "the player's status" row_is 4 "    User Name/Handle: Marla Thistlewood"
row_is 3 "$(printf '%-39s%s' "      Game Data Base: Game1.DAT" "=> Review Options <=")" ||
  fail "row 3 does not name Game1.DAT beside the menu title"

# Cash 250 to 1250: the raise of 1000 goes to the points as well.
send_keys e
wait_until "the edit menu" row_is 5 "$(printf '%-39s%s' " Last Date Trov Used: 12-19-2026" \
  " < Edit Menu >")"
send_keys d
wait_until "the cash prompt" row_is 10 "$(printf '%-29s%s' "        Current Cash: 250" \
  "..... New Value for Cash => ?")"
send_keys 1250 Enter
wait_until "the new cash" row_is 10 "$(printf '%-29s%s' "        Current Cash: 1250" \
  "<====== D) Edit .... Range 0 < ? > 1,000,000")"
row_is 9 "$(printf '%-29s%s' "       Points Earned: 1900" \
  "<====== C) Edit .... Range 1 < ? > 1,000,000")" || fail "the points did not rise with the cash"
send_keys q
wait_until "the review menu after editing" row_is 3 \
  "$(printf '%-39s%s' "      Game Data Base: Game1.DAT" "=> Review Options <=")"

# Two squares right, the second onto the path square.
send_keys m
wait_until "the move tool" pane_shows '"Program'"'"'s View of Trov"'
wait_until "the initial spot" pane_shows "☻ Row => 10"
send_keys r
wait_until "one square right" pane_shows "Col => 21"
send_keys R
wait_until "two squares right" pane_shows "Col => 22"
[[ $(row_text 9) == *"On Path" ]] || fail "the current spot is not shown on the path"
send_keys q
wait_until "the status after the move" row_is 22 "           at Column: 22"
row_is 21 "              at Row: 10" || fail "the row changed in the move"
row_is 19 "$(printf '%-42s%s' "    Current Location: On Path" "Your Choice # is => ?")" ||
  fail "the location is not the path after the move"
# Row, Column, InRoom of record 1: 10, 22, 0.
[[ $(field_hex 65 6) == 0a0016000000 ]] || fail "the move wrote $(field_hex 65 6) at offset 65"

# Teleport to level 2, whose landing square is row 12, column 40.
send_keys t
wait_until "the transporter dialogue" pane_shows "Thaddo here Captain!"
send_keys y
wait_until "the question for the level" pane_shows "Send him down to level => ?"
send_keys 2 Enter
wait_until "the captain's sign-off" pane_shows "Vorne Out!"
send_keys x
wait_until "the coordinates" pane_shows "Ok Gentlemen, you heard the Captains orders!"
pane_shows "Planet Region: TrovData\\Trov2.dat" || fail "the planet region is not level 2's file"
send_keys x
wait_until "the status after the teleport" row_is 20 "       in Trov Level: 2"
row_is 21 "              at Row: 12" || fail "the row is not the landing row"
row_is 22 "           at Column: 40" || fail "the column is not the landing column"
row_is 13 "$(printf '%-39s%s' "             Cloaked: Yes" "D) Display User's Trov")" ||
  fail "the teleported player is not cloaked"

send_keys q
wait_until "the main menu again" pane_shows "M A I N   M E N U"
send_keys q
wait_until "the program to end" program_ended
expect_status 0
expect_terminal_restored

# Record 1 against the hand-patched record: the cash and points of the edit,
# then the teleport's level, landing square, room, cloak and level words.
user_record Points=1900 Cash=1250 Level=2 Row=12 Column=40 InRoom=1 Cloaked=1 \
  LevelWords="0 0 0" > "$work/expected.rec"
head -c 115 "$game/Trov.Log" > "$work/actual.rec"
cmp -s "$work/expected.rec" "$work/actual.rec" ||
  fail "record 1 differs from the expected bytes: $(cmp "$work/expected.rec" "$work/actual.rec")"
size=$(stat -c %s "$game/Trov.Log")
[[ $size == 230 ]] || fail "the log is $size bytes, not the player's and the sysop's records"
memory=$(stat -c %s "$game/TrovData/Game1.Dat" 2> /dev/null)
[[ $memory == 3360 ]] || fail "the player's memory file is ${memory:-missing}, not 42 records"

finish
