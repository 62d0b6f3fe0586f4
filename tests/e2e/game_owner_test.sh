#!/usr/bin/env bash
# Run as root in a game directory that a throwaway account owns, the program
# works as that account: it says so on standard error, takes the account's
# user, group and supplementary groups for good, and everything it makes is
# the account's. Links the account planted under the names of a print file and
# of Trov.Log lead to root's files, which stay byte for byte as they were, and
# none of their bytes reaches a file the account can read. A game directory
# root owns stays root's: no switch, no message. An owner with no account
# entry is worked as by number, with the folder's group.
source "$(dirname "$0")/lib.sh"

need_root_and_demo
tag=$$
account=trovown$tag
extra_group=trovextra$tag
throwaway_group "$extra_group"
throwaway_user "$account" -U -G "$extra_group"
uid=$(id -u "$account")
gid=$(id -g "$account")
extra_gid=$(getent group "$extra_group" | cut -d: -f3)

# The account may pass through the test's folder, as through /srv; root's
# files beside the game: one only root may read, one anybody may read.
chmod 0711 "$work"
mkdir -m 0755 "$work/root-files"
# The secret reads as a user log with idle players, so a purge run as root
# would copy it into a backup and rewrite it; its first player bears the mark.
"$demo" "$work/demo-source" > /dev/null || fail "trovdemo"
cp "$work/demo-source/Trov.Log" "$work/root-files/secret"
printf '%-31s' "VICTIM-$tag" | dd of="$work/root-files/secret" bs=1 seek=2 conv=notrunc 2> /dev/null
printf 'public %s\n' "PRINTVICTIM-$tag" > "$work/root-files/public"
chmod 0600 "$work/root-files/secret"
chmod 0644 "$work/root-files/public"
cp -p "$work/root-files/secret" "$work/secret.before"
cp -p "$work/root-files/public" "$work/public.before"

# plant LINK TARGET: a symbolic link of the account's.
plant() {
  ln -s "$2" "$1" && chown -h "$account:$account" "$1" || fail "cannot plant $1"
}
not_the_accounts() { find "$1" \( ! -user "$uid" -o ! -group "$gid" \) -printf '%p %u:%g\n'; }
victims_intact() {
  cmp -s "$work/root-files/secret" "$work/secret.before" || fail "$1: root's secret file changed"
  cmp -s "$work/root-files/public" "$work/public.before" || fail "$1: root's public file changed"
  [[ $(stat -c '%u %a' "$work/root-files/secret") == "0 600" ]] ||
    fail "$1: root's secret file is now $(stat -c '%U %a' "$work/root-files/secret")"
  grep -rlE "VICTIM-$tag" "$2" && fail "$1: root's bytes reached the files above"
}

# The interactive program in tmux, in a game of nothing but Trov.CFG and a
# level: the sign-on makes Trov.Log, a letter to all makes the mail files,
# and printing level 7 writes its print file through the planted link.
write_config
mkdir "$game/TrovData"
printf '%2000s' '' > "$game/TrovData/TROV7.DAT"
chown -R "$account:$account" "$game"
plant "$game/TrovData/TROV7.Prt" "$work/root-files/public"
E2E_STDERR=$work/interactive.err start_program
wait_until "the banner's prompt" row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
status_of() { sed -n "s/^$1:[[:space:]]*//p" "/proc/$(cat "$work/pid")/status" | tr -s '\t ' '\n' | sed '/^$/d'; }
[[ $(status_of Uid | sort -u) == "$uid" ]] || fail "the user ids are $(status_of Uid | xargs), not all $uid"
[[ $(status_of Gid | sort -u) == "$gid" ]] || fail "the group ids are $(status_of Gid | xargs), not all $gid"
[[ $(status_of Groups | sort -n | xargs) == $(printf '%s\n' "$gid" "$extra_gid" | sort -n | xargs) ]] ||
  fail "the supplementary groups are $(status_of Groups | xargs), not $gid $extra_gid"
send_keys x
wait_for_pane "the main menu" main_menu.txt
send_keys s
wait_until "the form for all players" row_is 6 "         To: All Lost Trov Players!"
send_keys -l "Meeting"
send_keys Enter
send_keys -l "Friday at eight /m"
send_keys Enter
wait_for_pane "the main menu after sending" main_menu.txt
send_keys m
wait_until "the printer question" \
  row_is 6 "    Does your printer support IBM graphic characters? =>"
send_keys n 7 Enter 7 Enter
wait_until "level 7's prompt" row_is 23 "$(printf '%20s' '') < Hit any Key to Continue! >"
send_keys Space
wait_until "the program to end" program_ended
expect_status 1
[[ $(head -n 1 "$work/interactive.err") == "trovutil: working as $account, the owner of $(cd "$game" && pwd -P)" ]] ||
  fail "interactive: standard error begins '$(head -n 1 "$work/interactive.err")'"
for made in Trov.Log MailCntl.dat Mail.dat TROVUTIL.ERR; do
  [[ -f $game/$made ]] || fail "interactive: no $made was made"
done
[[ -L $game/TrovData/TROV7.Prt ]] || fail "interactive: the planted print file link is gone"
found=$(not_the_accounts "$game")
[[ -z $found ]] || fail "interactive: files that are not the account's: $found"
victims_intact interactive "$game"

# The unattended purge of a demo game whose Trov.Log is the account's link to
# root's secret: the sign-on of the purge cannot open it, and the error record
# is the account's.
auto_game=$work/auto-game
"$demo" "$auto_game" > /dev/null || fail "trovdemo"
chown -R "$account:$account" "$auto_game"
rm "$auto_game/Trov.Log"
plant "$auto_game/Trov.Log" "$work/root-files/secret"
(cd "$work" && "$TROVUTIL" -C auto-game auto < /dev/null > "$work/auto.out" 2> "$work/auto.err")
status=$?
[[ $status == 1 ]] || fail "link: the purge ended with status $status, not 1"
[[ $(head -n 1 "$work/auto.err") == "trovutil: working as $account, the owner of auto-game" ]] ||
  fail "link: standard error begins '$(head -n 1 "$work/auto.err")'"
[[ -f $auto_game/TROVUTIL.ERR ]] || fail "link: no error record"
found=$(not_the_accounts "$auto_game")
[[ -z $found ]] || fail "link: files that are not the account's: $found"
victims_intact link "$auto_game"

# The same purge with the game's own Trov.Log: the backups and the rebuilt
# mail files are the account's.
purge_game=$work/purge-game
"$demo" "$purge_game" > /dev/null || fail "trovdemo"
chown -R "$account:$account" "$purge_game"
"$TROVUTIL" -C "$purge_game" auto < /dev/null > "$work/purge.out" 2> "$work/purge.err" ||
  fail "purge: status $?: $(cat "$work/purge.err")"
[[ -d $purge_game/TrovBackup ]] || fail "purge: no backup was made"
found=$(not_the_accounts "$purge_game")
[[ -z $found ]] || fail "purge: files that are not the account's: $found"

# Root's own game: no switch, no message, root's files.
root_game=$work/root-game
"$demo" "$root_game" > /dev/null || fail "trovdemo"
"$TROVUTIL" -C "$root_game" auto < /dev/null > /dev/null 2> "$work/root.err" ||
  fail "root's game: status $?: $(cat "$work/root.err")"
grep -q "working as" "$work/root.err" && fail "root's game: $(grep "working as" "$work/root.err")"
[[ $(stat -c %u "$root_game/TrovBackup") == 0 ]] || fail "root's game: the backup is not root's"

# An owner with no entry in the account database, and a group with none.
number=61000
while getent passwd "$number" > /dev/null || getent group "$number" > /dev/null; do
  number=$((number + 1))
done
numbered_game=$work/numbered-game
"$demo" "$numbered_game" > /dev/null || fail "trovdemo"
chown -R "$number:$number" "$numbered_game"
"$TROVUTIL" -C "$numbered_game" auto < /dev/null > /dev/null 2> "$work/numbered.err" ||
  fail "numbered: status $?: $(cat "$work/numbered.err")"
[[ $(head -n 1 "$work/numbered.err") == "trovutil: working as $number, the owner of $numbered_game" ]] ||
  fail "numbered: standard error begins '$(head -n 1 "$work/numbered.err")'"
found=$(find "$numbered_game" \( ! -user "$number" -o ! -group "$number" \) -printf '%p %u:%g\n')
[[ -z $found ]] || fail "numbered: files that are not the owner's: $found"

finish
