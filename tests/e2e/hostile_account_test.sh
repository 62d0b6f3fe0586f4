#!/usr/bin/env bash
# The door game's account is hostile: it shares the game folder (mode 2770)
# with the sysop, who runs the nightly purge as an account of their own. The
# door's account plants links to the sysop's private files in the game, puts
# a pipe under MailCntl.dat, and swaps the backup folders for links while the
# purge copies and prunes them. None of it may touch a byte outside the game
# or bring one in; the sysop's own link to a file elsewhere still works.
# Many files to copy and accounts to switch: a loaded machine needs longer.
E2E_TIMEOUT=${E2E_TIMEOUT:-40}
source "$(dirname "$0")/lib.sh"

need_root_and_demo
tag=$$
group=trovhg$tag
door=trovhd$tag
sysop=trovhs$tag
swapper=
throwaway_group "$group"
throwaway_user "$door" -N -g "$group"
throwaway_user "$sysop" -U -G "$group"

chmod 0711 "$work"
mkdir "$work/door" && chown "$door" "$work/door"
program=$work/trovutil
cp "$TROVUTIL" "$program" && chmod 0755 "$program" || fail "cannot copy the program"

# The sysop's private files: one secret and a folder of fifty.
private=$work/private
mkdir -p "$private/folder" "$private/shared"
secret="SECRET-$tag-of-the-sysop"
echo "$secret" > "$private/secret.txt"
for i in $(seq 1 50); do echo "$secret $i" > "$private/folder/file$i"; done
chown -R "$sysop:$sysop" "$private"
chmod 0711 "$private"
chmod 0700 "$private/folder"
snapshot() { (cd "$private" && find . -printf '%p %y %s %m\n' | sort && cat secret.txt folder/*); }
private_before=$(snapshot)

new_game() {
  rm -rf "$game"
  "$demo" "$game" > /dev/null || fail "trovdemo could not make the demo directory"
  chown -R "$door:$group" "$game"
  find "$game" -type d -exec chmod 2770 {} +
  find "$game" -type f -exec chmod 0660 {} +
}
as_door() { setpriv --reuid="$door" --regid="$group" --clear-groups "$@"; }
as_sysop() { setpriv --reuid="$sysop" --regid="$sysop" --init-groups "$@"; }
# run_purge ARG...: the program as the sysop in the game; its status in $status.
run_purge() {
  (cd "$game" && as_sysop env -i timeout 60 "$program" "$@" < /dev/null > "$work/out" 2> "$work/err")
  status=$?
}
check_nothing_escaped() {
  local what=$1
  [[ $(snapshot) == "$private_before" ]] || fail "$what: the sysop's private files changed"
  grep -rqF "SECRET-$tag" "$game" && fail "$what: a private byte came into the game: $(grep -rlF "SECRET-$tag" "$game")"
}
game_state() {
  (cd "$game" && find . ! -name TROVUTIL.ERR ! -name TROVUTIL.LCK -printf '%p %y %s\n' | sort &&
    find . -type f ! -name TROVUTIL.ERR ! -name TROVUTIL.LCK -exec md5sum {} + | sort)
}
# expect_refused WHAT NAME: error 75 naming NAME, and the game as it was.
expect_refused() {
  local what=$1 name=$2
  [[ $status == 1 ]] || fail "$what: status $status, not 1 ($(cat "$work/err"))"
  grep -q "Error #= 75" "$game/TROVUTIL.ERR" 2> /dev/null ||
    fail "$what: no error 75 in the record: $(cat "$game/TROVUTIL.ERR" 2> /dev/null)"
  grep -qF "$name: a symbolic link of another account" "$work/err" ||
    fail "$what: the refusal does not name $name: $(cat "$work/err")"
  [[ $(game_state) == "$game_before" ]] || fail "$what: the game's files changed"
  check_nothing_escaped "$what"
}

# Links of the door's account under a data file's or a folder's name.
for planted in "Mail.dat:$private/secret.txt" "Trov.Log:$private/secret.txt" \
  "MailCntl.dat:$private/secret.txt" "TrovData:$private/folder"; do
  name=${planted%%:*}
  target=${planted#*:}
  new_game
  rm -rf "${game:?}/$name"
  as_door ln -s "$target" "$game/$name"
  game_before=$(game_state)
  run_purge auto
  expect_refused "a link of the door's account as $name" "$name"
done

# A pipe under the mail index: the purge and its dry run end at once.
for mode in auto -n; do
  new_game
  rm "$game/MailCntl.dat"
  as_door mkfifo -m 0660 "$game/MailCntl.dat"
  run_purge "$mode"
  [[ $status == 124 ]] && fail "$mode with a pipe as MailCntl.dat waited for the pipe"
  [[ $status == 1 ]] || fail "$mode with a pipe as MailCntl.dat: status $status, not 1"
done

# swap_loop PATTERN [START]: the door's account swaps every folder that
# matches for a link to the private folder, as fast as it can, counting its
# swaps; with START, only once something matching START has appeared (the
# purge's own backup folder: it has looked the game over by then).
swap_loop() {
  cat > "$work/swap.sh" << EOF
n=0
while [[ -n "${2:-}" ]] && ! compgen -G "${2:-}" > /dev/null; do :; done
while :; do
  for d in $1; do
    [[ -d \$d && ! -L \$d && \$d != *.moved.* ]] || continue
    mv "\$d" "\$d.moved.\$n" 2> /dev/null && ln -s "$private/folder" "\$d" 2> /dev/null &&
      n=\$((n + 1)) && echo \$n > "$work/door/swaps"
  done
done
EOF
  chmod 0755 "$work/swap.sh"
  setpriv --reuid="$door" --regid="$group" --clear-groups bash "$work/swap.sh" &
  swapper=$!
}
stop_swapping() {
  kill "$swapper" 2> /dev/null
  wait "$swapper" 2> /dev/null
  swapper=
}

# The backup folder swapped while the purge fills it. A big work file of the
# game's makes the copies last.
new_game
as_door dd if=/dev/zero of="$game/Junk1.dat" bs=1M count=64 status=none
as_door mkdir -m 2770 "$game/TrovBackup"
rm -f "$work/door/swaps"
for round in 1 2 3; do
  swap_loop "$game/TrovBackup/*"
  run_purge auto
  stop_swapping
  check_nothing_escaped "the backup folder swapped during the copies (round $round)"
  # The next round starts from a TrovBackup without the last one's links.
  find "$game/TrovBackup" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
done
[[ -s $work/door/swaps ]] || fail "no backup folder was ever swapped: the race proved nothing"

# Old backups swapped while the seven newest are kept, from the moment the
# purge's backup has begun. A loaded machine may let the purge end before the
# swapping starts: then the round is played again.
rm -f "$work/door/swaps"
for attempt in 1 2 3 4 5; do
  new_game
  as_door dd if=/dev/zero of="$game/Junk1.dat" bs=1M count=64 status=none
  mkdir -p "$game/TrovBackup"
  for day in $(seq 10 29); do
    old=$game/TrovBackup/202001$day-000000
    mkdir -p "$old"
    for i in $(seq 1 20); do echo old > "$old/Junk$i.dat"; done
  done
  chown -R "$door:$group" "$game/TrovBackup"
  find "$game/TrovBackup" -type d -exec chmod 2770 {} +
  swap_loop "$game/TrovBackup/2020*-000000" "$game/TrovBackup/$(date +%Y)*"
  run_purge auto
  stop_swapping
  check_nothing_escaped "old backups swapped during the pruning (attempt $attempt)"
  [[ -s $work/door/swaps ]] && break
done
[[ -s $work/door/swaps ]] || fail "no old backup was ever swapped: the race proved nothing"

# The interactive start as the sysop, in tmux: it stamps the sysop's record
# in Trov.Log, which the door's account has made a link to a private file.
cat > "$work/as-sysop.sh" << EOF
#!/bin/sh
exec setpriv --reuid="$sysop" --regid="$sysop" --init-groups "$program" "\$@"
EOF
chmod 0755 "$work/as-sysop.sh"
TROVUTIL=$work/as-sysop.sh
new_game
cp "$game/Trov.Log" "$private/shared/Trov.Log"
chown "$sysop:$sysop" "$private/shared/Trov.Log"
private_before=$(snapshot)
rm "$game/Trov.Log"
as_door ln -s "$private/secret.txt" "$game/Trov.Log"
start_program
wait_until "the program to end" program_ended
expect_status 1
grep -q "Error #= 75" "$game/TROVUTIL.ERR" 2> /dev/null ||
  fail "the start through the door's link: no error 75 in the record"
check_nothing_escaped "the interactive start through the door's link as Trov.Log"

# The sysop's own links to files on another folder are followed as ever: by
# the sign-on, the purge, its backup and the restore.
tmux -S "$socket" kill-server 2> /dev/null
rm -f "$work/status"
rm "$game/Trov.Log" "$game/TROVUTIL.ERR"
as_sysop ln -s "$private/shared/Trov.Log" "$game/Trov.Log"
start_program
wait_until "the banner's prompt" row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
send_keys x
# The demo holds letters to the sysop, shown at the sign-on.
wait_until "the sysop's letters" pane_shows "=> N)ext, P)revious, D)elete, R)eply, Q)uit <="
send_keys q
wait_for_pane "the main menu" main_menu.txt
send_keys q
wait_until "the program to end" program_ended
expect_status 0
cmp -s "$private/shared/Trov.Log" <(cd "$work" && "$demo" fresh > /dev/null && cat fresh/Trov.Log) &&
  fail "the sign-on did not stamp the sysop's record through the sysop's link"
cp "$game/Mail.dat" "$private/shared/Mail.dat"
chown "$sysop:$sysop" "$private/shared/Mail.dat"
rm "$game/Mail.dat"
as_sysop ln -s "$private/shared/Mail.dat" "$game/Mail.dat"
shared_before=$(cd "$private/shared" && md5sum Mail.dat Trov.Log)
run_purge auto
[[ $status == 0 ]] || fail "the sysop's own links: the purge's status is $status: $(cat "$work/err")"
[[ $(cd "$private/shared" && md5sum Mail.dat Trov.Log) != "$shared_before" ]] ||
  fail "the purge did not write through the sysop's links"
[[ -L $game/Mail.dat && -L $game/Trov.Log ]] || fail "the sysop's links are no longer links"
[[ -f $game/TROVUTIL.ERR ]] && fail "the sysop's own links made an error record: $(cat "$game/TROVUTIL.ERR")"
stamp=$(ls "$game/TrovBackup" | head -n 1)
run_purge --restore="$stamp"
[[ $status == 0 ]] || fail "the sysop's own links: the restore's status is $status: $(cat "$work/err")"
[[ -L $game/Mail.dat && -L $game/Trov.Log ]] || fail "the restore replaced the sysop's links"
[[ $(cd "$private/shared" && md5sum Mail.dat Trov.Log) == "$shared_before" ]] ||
  fail "the restore did not put back what the sysop's links lead to"

finish
