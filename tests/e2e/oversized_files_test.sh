#!/usr/bin/env bash
# Data files that the door's account made huge, sparse so they cost it no
# disk: the unattended purge, the dry run and the interactive start each end
# with error 75 naming the file, having written nothing of the game's and made
# no backup, and none takes more than 64 MB of memory; a kept player's huge
# memory file, which the purge neither reads nor copies, does not stop it.
source "$(dirname "$0")/lib.sh"

demo=$(dirname "$TROVUTIL")/trovdemo
[[ -x $demo ]] || { echo "SKIP: no trovdemo beside trovutil"; exit 0; }
[[ -x /usr/bin/time ]] || { echo "SKIP: no /usr/bin/time (scripts/install-deps.sh installs it)"; exit 0; }

max_rss_kb=$((64 * 1024))
huge=2G
huge_bytes=2147483648

# fresh_game FILE: the demo game with FILE grown to $huge; its listing and
# sums before the run go to $work/before.
fresh_game() {
  rm -rf "$game" && mkdir -p "$game"
  "$demo" "$game" > /dev/null || fail "trovdemo could not make the demo directory"
  truncate -s "$huge" "$game/$1"
  game_state > "$work/before"
}

# Every file of the game but the error record, with its length and sum.
game_state() {
  (cd "$game" && find . \( -path ./TROVUTIL.ERR -o -path ./TROVUTIL.LCK \) -prune -o -type f -printf '%p %s\n' | sort &&
    find . -type f ! -name TROVUTIL.ERR ! -name TROVUTIL.LCK ! -size +100M -exec md5sum {} + | sort -k 2)
}

# expect_refused WHAT FILE DOS_NAME: after the run, nothing changed, no
# backup, error 75 in the record, and the file named on standard error.
expect_refused() {
  local what=$1 dos_name=$3
  game_state | cmp -s - "$work/before" || fail "$what: the game's files changed"
  [[ -e $game/TrovBackup ]] && fail "$what: a backup was made"
  grep -q "Error #= 75 " "$game/TROVUTIL.ERR" 2> /dev/null || fail "$what: no error 75 in TROVUTIL.ERR"
  grep -qF "trovutil: $dos_name is $huge_bytes bytes, more than the" "$work/errors" ||
    fail "$what: standard error does not name $dos_name: $(cat "$work/errors")"
  local rss
  rss=$(tail -n 1 "$work/rss")
  ((rss < max_rss_kb)) || fail "$what: the run took $rss KB of memory"
}

# name in the game's folder, and the DOS name the refusal gives it; player 8
# is one the demo's purge deletes, so it copies that memory file
files=("Trov.Log Trov.Log" "MailCntl.dat MailCntl.dat" "Mail.dat Mail.dat"
       "TrovData/Game8.DAT TrovData\\Game8.DAT")
for entry in "${files[@]}"; do
  read -r file dos_name <<< "$entry"
  for mode in auto -n; do
    fresh_game "$file"
    (cd "$game" && /usr/bin/time -f %M -o "$work/rss" env -i "$TROVUTIL" "$mode" \
      < /dev/null > "$work/report" 2> "$work/errors")
    status=$?
    [[ $status == 1 ]] || fail "$mode on a huge $file: exit status $status, not 1"
    expect_refused "$mode on a huge $file" "$file" "$dos_name"
  done
done

# A kept player's memory file is neither read nor copied by the purge: it
# goes on, and the file stays as it was.
fresh_game TrovData/Game3.DAT
(cd "$game" && /usr/bin/time -f %M -o "$work/rss" env -i "$TROVUTIL" auto \
  < /dev/null > "$work/report" 2> "$work/errors")
status=$?
[[ $status == 0 ]] || fail "auto beside a kept player's huge memory file: status $status: $(cat "$work/errors")"
[[ $(stat -c %s "$game/TrovData/Game3.DAT") == "$huge_bytes" ]] ||
  fail "auto changed the kept player's memory file"
find "$game/TrovBackup" -iname Game3.DAT | grep -q . && fail "auto copied the kept player's memory file"
rss=$(tail -n 1 "$work/rss")
((rss < max_rss_kb)) || fail "auto beside a kept player's huge memory file took $rss KB of memory"

# The interactive start, whose sign-on would write the log before the
# sysop's mail (which the demo game holds) is read.
cat > "$work/timed" << EOF
#!/bin/sh
exec /usr/bin/time -f %M -o '$work/rss' '$TROVUTIL' "\$@" 2> '$work/errors'
EOF
chmod +x "$work/timed"
real_trovutil=$TROVUTIL
TROVUTIL=$work/timed
for entry in "${files[@]}"; do
  read -r file dos_name <<< "$entry"
  fresh_game "$file"
  rm -f "$work/status"
  tmux -S "$socket" kill-server 2> /dev/null
  start_program
  wait_until "the program to end" program_ended
  expect_status 1
  expect_refused "the interactive start on a huge $file" "$file" "$dos_name"
done
TROVUTIL=$real_trovutil

finish
