#!/usr/bin/env bash
# Two runs in one game directory: while the interactive program waits at its
# banner, a second run writes nothing, says why on standard error and ends
# with 75 (unattended) or 2 (interactive); help and version still work. The
# lock goes with the first run, even after kill -9, and leaves only its empty
# lock file.
source "$(dirname "$0")/lib.sh"

snapshot() { (cd "$game" && find . -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N && md5sum Trov.* 2> /dev/null); }

write_config
start_program
wait_until "the banner" pane_shows "< Hit any Key to Continue! >"
before=$(snapshot)
names=$(cd "$game" && ls -A | tr '\n' ' ')
[[ $names == "TROVUTIL.LCK Trov.CFG Trov.Log " ]] || fail "the game directory holds: $names"

for args in auto "" --help --version; do
  (cd "$game" && "$TROVUTIL" $args < /dev/null > "$work/out" 2> "$work/err")
  status=$?
  case $args in
    auto) expected=75 ;;
    "") expected=2 ;;
    *) expected=0 ;;
  esac
  [[ $status == "$expected" ]] || fail "'trovutil $args' beside a running one: status $status, expected $expected"
  if [[ $expected != 0 ]]; then
    grep -q "another run of trovutil is working in this directory" "$work/err" ||
      fail "'trovutil $args' did not say why: $(cat "$work/err")"
    [[ ! -s $work/out ]] || fail "'trovutil $args' printed: $(cat "$work/out")"
  fi
done
[[ $(snapshot) == "$before" ]] || fail "a second run changed the game directory"

kill -9 "$(cat "$work/pid")"
wait_until "the first run to die" program_ended
(cd "$game" && "$TROVUTIL" auto < /dev/null > "$work/out" 2> "$work/err")
status=$?
[[ $status == 0 ]] || fail "after kill -9 of the first run the purge ended with $status: $(cat "$work/err")"
grep -q "another run" "$work/err" && fail "the lock outlived kill -9"
names=$(cd "$game" && ls -A | tr '\n' ' ')
[[ $names == "Junk.dat TROVUTIL.LCK Trov.CFG Trov.Log " || $names == "TROVUTIL.LCK Trov.CFG Trov.Log " ]] ||
  fail "files left after the runs: $names"
[[ -s $game/TROVUTIL.LCK ]] && fail "the lock file holds bytes"

finish
