#!/usr/bin/env bash
# The game's files belong to the door game's account and a shared group,
# mode 0660, in a set-group-id folder; the sysop, another member of the
# group, runs the nightly purge, which compacts the mail. Afterwards both
# mail files are new files (the compaction replaced them) and still of the
# group, mode 0660: the game's account can write them, nobody else can read
# them. The backups the sysop's purges make are the group's too, so a purge
# by the game's account can prune them; and the files a restore by the sysop
# makes from nothing, under a umask of 077, and the mail files the sysop's
# letter to all makes from nothing, under a umask of 022, the game's account
# can write.
source "$(dirname "$0")/lib.sh"

need_root_and_demo
tag=$$
group=trovg$tag
game_account=trovgame$tag
sysop_account=trovsysop$tag
throwaway_group "$group"
throwaway_user "$game_account" -N -g "$group"
throwaway_user "$sysop_account" -U -G "$group"

"$demo" "$game" > /dev/null || fail "trovdemo could not make the demo directory"
chmod 0711 "$work"
# The build may lie in a folder the sysop's account cannot enter (a private
# temporary clone): that account runs a copy of the program of its own.
program=$work/trovutil
cp "$TROVUTIL" "$program" && chmod 0755 "$program" || fail "cannot copy the program"
chown -R "$game_account:$group" "$game"
find "$game" -type d -exec chmod 2770 {} +
find "$game" -type f -exec chmod 0660 {} +
inode() { stat -c %i "$game/$1"; }
index_before=$(inode MailCntl.dat)
text_before=$(inode Mail.dat)

(cd "$game" && setpriv --reuid="$sysop_account" --regid="$sysop_account" --init-groups \
  env -i "$program" nightly < /dev/null > "$work/report" 2> "$work/errors")
status=$?
[[ $status == 0 ]] || fail "the purge ended with status $status: $(cat "$work/errors")"
[[ -e $game/TROVUTIL.ERR ]] && fail "an error record was written: $(cat "$game/TROVUTIL.ERR")"
grep -qxF "  Compress Mail File(s)" "$work/report" || fail "the mail was not compacted"

for file in MailCntl.dat Mail.dat; do
  [[ -f $game/$file ]] || { fail "$file is gone"; continue; }
  [[ $(stat -c '%a %G' "$game/$file") == "660 $group" ]] ||
    fail "$file is $(stat -c '%a %U:%G' "$game/$file"), not mode 660 of group $group"
  setpriv --reuid="$game_account" --regid="$group" --clear-groups \
    bash -c "exec 3>> '$game/$file'" 2> /dev/null ||
    fail "the game's account can no longer write $file"
done
[[ $(inode MailCntl.dat) != "$index_before" && $(inode Mail.dat) != "$text_before" ]] ||
  fail "the compaction did not replace the mail files, so this test proves nothing"

# run_as sysop|game UMASK ARG...: the program in the game's directory as that account.
run_as() {
  local who=$1 mask=$2
  shift 2
  local ids=(--reuid="$sysop_account" --regid="$sysop_account" --init-groups)
  [[ $who == game ]] && ids=(--reuid="$game_account" --regid="$group" --clear-groups)
  (cd "$game" && umask "$mask" && setpriv "${ids[@]}" env -i "$program" "$@" < /dev/null \
    > "$work/report" 2> "$work/errors")
}
# Something for the next purge to do: a work file of the game's to remove.
plant_work_file() {
  : > "$game/Junk9.dat" && chown "$game_account:$group" "$game/Junk9.dat" &&
    chmod 0660 "$game/Junk9.dat"
}
is_of_group() { [[ $(stat -c '%a %G' "$game/$1") == "$2 $group" ]]; }

first_backup=$(ls "$game/TrovBackup")
for folder in TrovBackup "TrovBackup/$first_backup" "TrovBackup/$first_backup/TrovData"; do
  is_of_group "$folder" 2770 || fail "$folder is $(stat -c '%a %U:%G' "$game/$folder")"
done
# The memory file of a player the first purge deleted: planted again below,
# the next purge removes it as a trace and backs it up first.
freed_memory=$(ls "$game/TrovBackup/$first_backup/TrovData" | head -n 1)
[[ -n $freed_memory ]] || fail "the first purge deleted nobody, so this test proves nothing"
cp "$game/TrovBackup/$first_backup/TrovData/$freed_memory" "$work/freed_memory"
stray=$(find "$game/TrovBackup" -type f \( ! -perm 0660 -o ! -group "$group" \) -printf '%P %m %g\n')
[[ -z $stray ]] || fail "backup copies not mode 660 of the group: $stray"

# Six more purges by the sysop fill the seven backups that are kept.
for _ in 1 2 3 4 5 6; do
  plant_work_file
  run_as sysop 022 nightly || fail "a purge by the sysop ended with $?: $(cat "$work/errors")"
done
[[ $(ls "$game/TrovBackup" | wc -l) == 7 ]] || fail "not seven backups: $(ls "$game/TrovBackup")"
plant_work_file
cp "$work/freed_memory" "$game/TrovData/$freed_memory" &&
  chown "$game_account:$group" "$game/TrovData/$freed_memory" &&
  chmod 0660 "$game/TrovData/$freed_memory"
run_as game 022 nightly
status=$?
[[ $status == 0 ]] || fail "the game's account's purge ended with status $status: $(cat "$work/errors")"
grep -F "cannot remove" "$work/errors" && fail "the game's account could not prune a backup"
[[ -e $game/TrovBackup/$first_backup ]] && fail "the sysop's oldest backup was not pruned"
[[ $(ls "$game/TrovBackup" | wc -l) == 7 ]] || fail "not seven backups after the game's purge"

# The game loses its mail; the sysop restores the newest backup, the game's
# purge's, which holds the mail and the memory file it removed.
newest=$(ls "$game/TrovBackup" | sort | tail -n 1)
memory=$freed_memory
[[ -f $game/TrovBackup/$newest/TrovData/$memory && -f $game/TrovBackup/$newest/Mail.dat ]] ||
  fail "the newest backup holds no mail or memory file, so this test proves nothing"
[[ -e $game/TrovData/$memory ]] && fail "the purge left the memory file of a deleted player"
rm -f "$game"/Mail*.dat
run_as sysop 077 --restore="$newest" || fail "the restore ended with $?: $(cat "$work/errors")"
for file in MailCntl.dat Mail.dat "TrovData/$memory"; do
  [[ -f $game/$file ]] || { fail "$file was not restored"; continue; }
  is_of_group "$file" 660 || fail "restored $file is $(stat -c '%a %U:%G' "$game/$file")"
  setpriv --reuid="$game_account" --regid="$group" --clear-groups \
    bash -c "exec 3>> '$game/$file'" 2> /dev/null ||
    fail "the game's account cannot write the restored $file"
done

# The game has no mail; the sysop, in the program on a terminal, writes to all.
rm -f "$game"/Mail*.dat
printf '#!/bin/sh\numask 022\nexec setpriv --reuid=%s --regid=%s --init-groups %s "$@"\n' \
  "$sysop_account" "$sysop_account" "$program" > "$work/as_sysop"
chmod 0755 "$work/as_sysop"
TROVUTIL=$work/as_sysop start_program
wait_until "the banner's prompt" pane_shows "< Hit any Key to Continue! >"
send_keys x
wait_until "the main menu" pane_shows "M A I N   M E N U"
send_keys s
wait_until "the form for all players" row_is 6 "         To: All Lost Trov Players!"
send_keys -l "Meeting"
send_keys Enter
send_keys -l "Friday at eight /m"
send_keys Enter
wait_until "the main menu after sending" pane_shows "M A I N   M E N U"
send_keys q
wait_until "the program to end" program_ended
[[ $(cat "$work/status") == 0 ]] || fail "the program ended with status $(cat "$work/status")"
for file in MailCntl.dat Mail.dat; do
  [[ -f $game/$file ]] || { fail "sending made no $file"; continue; }
  is_of_group "$file" 660 || fail "the new $file is $(stat -c '%a %U:%G' "$game/$file")"
  setpriv --reuid="$game_account" --regid="$group" --clear-groups \
    bash -c "exec 3>> '$game/$file'" 2> /dev/null ||
    fail "the game's account cannot write the new $file"
done

finish
