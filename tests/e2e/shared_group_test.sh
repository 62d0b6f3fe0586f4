#!/usr/bin/env bash
# The game's files belong to the door game's account and a shared group,
# mode 0660, in a set-group-id folder; the sysop, another member of the
# group, runs the nightly purge, which compacts the mail. Afterwards both
# mail files are new files (the compaction replaced them) and still of the
# group, mode 0660: the game's account can write them, nobody else can read
# them.
source "$(dirname "$0")/lib.sh"

[[ $(id -u) == 0 ]] || { echo "SKIP: making accounts needs root"; exit 0; }
demo=$(dirname "$TROVUTIL")/trovdemo
[[ -x $demo ]] || { echo "SKIP: no trovdemo beside trovutil"; exit 0; }

tag=$$
group=trovg$tag
game_account=trovgame$tag
sysop_account=trovsysop$tag
remove_accounts() {
  userdel "$sysop_account" 2> /dev/null
  userdel "$game_account" 2> /dev/null
  groupdel "$sysop_account" 2> /dev/null
  groupdel "$group" 2> /dev/null
  cleanup
}
trap remove_accounts EXIT
groupadd "$group" || fail "groupadd"
useradd -M -N -g "$group" -s /usr/sbin/nologin "$game_account" || fail "useradd game"
useradd -M -U -G "$group" -s /usr/sbin/nologin "$sysop_account" || fail "useradd sysop"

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

finish
