#!/usr/bin/env bash
# A user log that is a folder fails the sign-on: the seven-line error record
# goes to TROVUTIL.ERR and stays on the screen, the program ends with status
# 1 and the terminal is given back.
source "$(dirname "$0")/lib.sh"

write_config
mkdir "$game/Trov.Log"
start_program
wait_until "the program to end" program_ended
expect_status 1
expect_terminal_restored

record=$game/TROVUTIL.ERR
if [[ ! -f $record ]]; then
  fail "no TROVUTIL.ERR"
else
  [[ $(tr -cd '\r' < "$record" | wc -c) == 7 && $(wc -l < "$record") == 7 ]] ||
    fail "TROVUTIL.ERR is not seven lines ended by CR LF"
  mapfile -t lines < <(tr -d '\r' < "$record")
  expect_line() {
    [[ ${lines[$1 - 1]:-} =~ $2 ]] || fail "line $1 of the record is '${lines[$1 - 1]:-}'"
  }
  expect_line 1 '^  \*\*\*\*\*\*\*\*\* START OF ERROR RECORD \*\*\*\*\*\*\*\*\*\*$'
  expect_line 2 '^  On [0-9]{2}-[0-9]{2}-[0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2} by User \.\.\. $'
  # Nothing has announced itself before the sign-on.
  expect_line 3 '^    Last Module was $'
  expect_line 4 '^    Last Subroutine $'
  expect_line 5 '^    BugSW was  0$'
  expect_line 6 '^  Runtime Reported --- Error #= 75 \.\.\.\.\. Path/File access error$'
  expect_line 7 '^  Error Line #= [0-9]+$'
  # Read the way the README says, the number names the sign-on's open of the user log.
  n=${lines[6]#  Error Line #= }
  source_tree=$(cd "$(dirname "$0")/../.." && pwd)
  place=$(cd "$source_tree" &&
    echo "$(find src -name '*.cpp' | LC_ALL=C sort | sed -n "$((n / 10000))p"):$((n % 10000))")
  [[ ${place%%:*} == src/shell/sysop_sign_on.cpp ]] ||
    fail "Error Line # $n names $place, not the sign-on"
  sed -n "${place##*:}p" "$source_tree/${place%%:*}" | grep -q 'OpenUserLog(' ||
    fail "line ${place##*:} of the sign-on is not its open of the user log"
fi
pane_shows "  ********* START OF ERROR RECORD **********" ||
  fail "the error record is not on the screen after the program ended"
pane_shows "  Runtime Reported --- Error #= 75 ..... Path/File access error" ||
  fail "the record's error line is not on the screen after the program ended"

finish
