#!/usr/bin/env bash
# The bulletin, the exports and the reset as the BBS's scripts and the sysop
# run them: exports read back by jq and by Python's json and csv modules over
# a generated game of 10,000 players; the bulletin after the purge and shown
# in a terminal; the reset asked on a terminal, refused off one without
# --yes, and undone by --restore; the shared lock of the runs that only read.
source "$(dirname "$0")/lib.sh"
tools=$E2E_DIR/tools

run() { (cd "$game" && "$TROVUTIL" "$@") < /dev/null; }

# ---- Exports of a generated game ----
python3 "$tools/make_game.py" "$game" 10000 3000 25
truth=$work/truth.json
for kind in players letters; do
  for form in json csv; do
    run --export=$kind --format=$form > "$work/$kind.$form" 2> "$work/err" ||
      fail "--export=$kind --format=$form: status $?: $(cat "$work/err")"
    out=$(python3 "$tools/check_export.py" "$truth" $kind $form "$work/$kind.$form") ||
      fail "$kind as $form read back: $out"
  done
  run --export=$kind --all > "$work/$kind.all" || fail "--export=$kind --all"
  out=$(python3 "$tools/check_export.py" "$truth" $kind json "$work/$kind.all" all) ||
    fail "$kind with --all read back: $out"
done
cmp -s <(run --export=players) "$work/players.json" || fail "--format=json is not the default"

# The types of every field, as jq sees them.
jq -e 'type == "array" and length > 8000 and all(.[];
    (keys_unsorted == ["number","status","name","lastDate","lastTime","minutesRan","movesLeft",
      "points","cash","level","row","column","inRoom","inventory","mailWaiting","cloaked",
      "teleportLevel","gameWords","levelWords"])
    and ([.number,.status,.minutesRan,.movesLeft,.points,.cash,.level,.row,.column,.inRoom,
          .mailWaiting,.cloaked,.teleportLevel] | all(type == "number" and . == floor))
    and (.name | type == "string") and (.lastTime | type == "string")
    and (.lastDate == null or (.lastDate | test("^[0-9]{4}-[0-9]{2}-[0-9]{2}$")))
    and (.inventory | type == "array" and all(type == "string"))
    and (.gameWords | length == 6) and (.levelWords | length == 3))' \
  "$work/players.json" > /dev/null || fail "jq: a players' field of the wrong type"
jq -e 'all(.[]; (.lines | length == 7 and all(type == "string"))
    and (.sentDate == null or (.sentDate | test("^[0-9]{4}-")))
    and ([.slot,.inUse,.fromUser,.toUser] | all(type == "number"))
    and ([.fromName,.toName,.topic] | all(type == "string")))' \
  "$work/letters.json" > /dev/null || fail "jq: a letters' field of the wrong type"
jq -e 'any(.[]; .lastDate == null) and any(.[]; .lastDate == "2024-02-29")' \
  "$work/players.all" > /dev/null || fail "jq: no date that is none, or no leap day"

# ---- Not a game: nothing read or written ----
mkdir -p "$work/empty" "$work/text"
for args in "--bulletin=$work/text" "--export=players" "--reset --yes"; do
  # shellcheck disable=SC2086
  (cd "$work/empty" && "$TROVUTIL" $args) > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  [[ $status == 1 ]] || fail "$args in an empty folder: status $status"
  grep -q "not a game directory" "$work/err" || fail "$args in an empty folder: $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "$args in an empty folder wrote to standard output"
done
[[ -z $(ls -A "$work/text") && -z $(ls -A "$work/empty" | grep -v TROVUTIL.LCK) ]] ||
  fail "a run in an empty folder wrote a file"

# ---- The bulletin after the purge, from the purged log ----
rm -rf "$game" && mkdir -p "$game/TrovData"
python3 - "$game" << 'PY'
import struct, sys
def rec(name, date, points):
    return struct.pack("<h31s10s8shhiihhhh20shh6h3hh", 1, name.ljust(31).encode(), date.encode(),
                       b"10:00:00", 0, 100, points, 4000, 3, 10, 10, 0, b"0" * 20, 0, 0,
                       0, 5, 6, 7, 2, 3, 1, 0, 0, 0)
open(sys.argv[1] + "/Trov.Log", "wb").write(
    rec("Long Gone", "01-01-2020", 999999) + rec("Ada", "12-20-2099", 50) + rec("Bob", "12-20-2099", 70))
open(sys.argv[1] + "/Trov.CFG", "wb").write(b"Quiet Harbour BBS\r\n1\r\n300\r\n60\r\n1\r\nSysop\r\n7\r\n500\r\n")
PY
(cd "$work" && "$TROVUTIL" -C game --bulletin=text auto) > /dev/null 2>&1 < /dev/null ||
  fail "--bulletin=text auto: status $?"
asc=$work/text/TROVSCOR.ASC
[[ -s $asc && -s $work/text/TROVSCOR.ANS && -s $work/text/TROVSCOR.UTF8ANS && -s $work/text/trovscor.html ]] ||
  fail "the bulletin's four files are not all in the folder named from where the run started"
grep -q "Long Gone" "$asc" && fail "the bulletin ranks a player the purge deleted"
grep -q "   1 Bob " "$asc" && grep -q "   2 Ada " "$asc" || fail "the bulletin: $(cat "$asc")"

# The UTF-8 form in a terminal of 80x25: the same rows as the .ASC, coloured.
cat > "$work/show.sh" << SHOW
printf '\033[H\033[2J'
cat '$work/text/TROVSCOR.UTF8ANS'
exec sleep 600
printf '\033[H\033[2J'
cat '$work/text/TROVSCOR.UTF8ANS'
exec sleep 600
SHOW
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "sh '$work/show.sh'" < /dev/null
sleep 0.5
expected=$(tr -d '\r\032' < "$asc" | iconv -f CP437 -t UTF-8)
[[ "$(pane_text | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')" == "$expected" ]] ||
  fail "the terminal shows (< pane, > .ASC): $(diff <(pane_text) <(printf '%s\n' "$expected"))"
# Bright cyan: cyan with bold, which tmux keeps as an attribute of its own.
[[ $(colour_at 6 Bob) == "6 -" ]] || fail "Bob's name in colour $(colour_at 6 Bob), not cyan"
[[ $(row_text -e 6) == *$'\e[1m'*Bob* ]] || fail "Bob's name is not bold"
[[ $(colour_at 6 12-20-2099) == "7 -" ]] || fail "the date in colour $(colour_at 6 12-20-2099)"
tmux -S "$socket" kill-server 2> /dev/null

# ---- The reset ----
rm -rf "$game/TrovBackup"
cp -a "$game" "$work/before"
run --reset > /dev/null 2> "$work/err"
status=$?
[[ $status == 1 ]] || fail "--reset off a terminal without --yes: status $status"
grep -q "needs --yes" "$work/err" || fail "--reset without --yes: $(cat "$work/err")"
diff -r -x TROVUTIL.LCK "$game" "$work/before" > /dev/null || fail "--reset without --yes changed a file"

# On a terminal it asks; anything but y or yes is no.
for answer in n y; do
  rm -f "$work/status"
  start_program --reset
  wait_until "the question" pane_shows "Delete every player, letter and memory file? [y/N]"
  send_keys "$answer" Enter
  wait_until "the end of the reset" program_ended
  if [[ $answer == n ]]; then
    expect_status 1
    diff -r -x TROVUTIL.LCK "$game" "$work/before" > /dev/null || fail "answered n, files changed"
  else
    expect_status 0
    [[ ! -e $game/Trov.Log ]] || fail "answered y, Trov.Log is still there"
  fi
  tmux -S "$socket" kill-server 2> /dev/null
done
stamp=$(ls "$game/TrovBackup")
run --restore="$stamp" > /dev/null 2>&1 || fail "--restore of the reset's backup: status $?"
diff -r -x TROVUTIL.LCK -x TrovBackup "$game" "$work/before" > /dev/null ||
  fail "the restore did not put the game back byte for byte"
run --reset --yes > /dev/null 2>&1 || fail "--reset --yes: status $?"
[[ ! -e $game/Trov.Log && -e $game/Trov.CFG ]] || fail "--reset --yes: Trov.Log left or Trov.CFG gone"

# ---- The lock: runs that only read share it, no run beside a whole one ----
python3 "$tools/make_game.py" "$game" 20 5 1
hold_lock() {  # hold_lock sh|ex: holds TROVUTIL.LCK until $work/release appears
  python3 - "$game/TROVUTIL.LCK" "$1" "$work" << 'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)
fcntl.lockf(fd, fcntl.LOCK_SH if sys.argv[2] == "sh" else fcntl.LOCK_EX)
open(sys.argv[3] + "/held", "w").close()
while not os.path.exists(sys.argv[3] + "/release"):
    time.sleep(0.05)
PY
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ -e $work/held ]] || ((SECONDS >= deadline)); do sleep 0.05; done
}
release_lock() { touch "$work/release"; wait; rm -f "$work/held" "$work/release"; }
hold_lock sh
run --export=players > /dev/null 2>&1 || fail "an export beside a shared lock: status $?"
run --bulletin="$work/text" > /dev/null 2>&1 || fail "a bulletin beside a shared lock: status $?"
run --reset --yes > /dev/null 2>&1
[[ $? == 75 ]] || fail "a reset beside a shared lock was not refused with 75"
release_lock
hold_lock ex
run --export=players > /dev/null 2>&1
[[ $? == 75 ]] || fail "an export beside a whole lock was not refused with 75"
release_lock

finish
