#!/usr/bin/env bash
# Each shipped scheduler's command, run as its scheduler runs it (cron's bare
# environment, systemd's working directory, the BBS event's one line), with
# the placeholders filled in, purges a copy of the demo game: the players
# idle for more than 30 days are gone, the others stay, a backup was made.
source "$(dirname "$0")/lib.sh"

: "${TROVDEMO:?set TROVDEMO to the trovdemo program}"
prefix=$work/prefix
install_into "$prefix"
examples=$prefix/share/doc/trovutil/examples

# What a cron job or a timer gets, and no more; a sanitizer build's settings
# pass through.
bare_env=(env -i HOME="$work" LOGNAME="$(id -un)" PATH=/usr/bin:/bin SHELL=/bin/sh)
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [[ -n ${!name:-} ]] && bare_env+=("$name=${!name}")
done

fill_in() {
  sed -e "s|/usr/bin/trovutil|$prefix/bin/trovutil|g" -e "s|/srv/bbs/trov|$1|g" \
    -e "s|/srv/bbs/text|$1-text|g"
}

# Records of Trov.Log in use, one "mm-dd-yyyy name" line each.
players() {
  local log=$1/Trov.Log size i
  [[ -f $log ]] || return 0
  size=$(stat -c %s "$log")
  for ((i = 0; i + 115 <= size; i += 115)); do
    local status
    status=$(od -An -tu2 -j $i -N2 "$log" | tr -d ' ')
    ((status == 1)) || continue
    echo "$(tail -c +$((i + 34)) "$log" | head -c 10) $(tail -c +$((i + 3)) "$log" | head -c 31 | sed 's/ *$//')"
  done
}

days_ago() {  # mm-dd-yyyy -> whole days before today
  local when
  when=$(date -d "${1:6:4}-${1:0:2}-${1:3:2}" +%s) || return 1
  echo $((($(date -d today +%s) - when) / 86400))
}

# check_purged NAME GAME STATUS: the purge ran to its end on GAME.
check_purged() {
  local name=$1 game=$2 status=$3
  if [[ $status -ne 0 ]]; then
    fail "$name: the command exited $status"
    grep -q "not part of this build" "$game"/*.log 2> /dev/null &&
      echo "    (the unattended purge is not built yet)"
    return
  fi
  local before after idle
  before=$(wc -l < "$game.before")
  players "$game" > "$game.after"
  after=$(wc -l < "$game.after")
  ((after < before)) || fail "$name: $before players before and $after after"
  while read -r date who; do
    idle=$(days_ago "$date") || { fail "$name: a bad date '$date' for $who"; continue; }
    ((idle <= 30)) || fail "$name: $who, idle $idle days, is still there"
  done < "$game.after"
  while read -r date who; do
    idle=$(days_ago "$date")
    ((idle <= 5)) && ! grep -qF " $who" "$game.after" && fail "$name: $who, idle $idle days, is gone"
  done < "$game.before"
  [[ -d $game/TrovBackup ]] || fail "$name: no backup was made"
  # The bulletin, after the purge: no player it deleted is on it.
  [[ -s $game-text/TROVSCOR.ANS && -s $game-text/trovscor.html ]] ||
    fail "$name: no bulletin in $game-text"
  while read -r date who; do
    grep -qF " $who" "$game.after" && continue
    grep -qF " $who " "$game-text/TROVSCOR.ASC" && fail "$name: $who was deleted but is on the bulletin"
  done < "$game.before"
}

new_game() {
  "$TROVDEMO" "$1" > /dev/null || { echo "FAIL: trovdemo $1 failed"; exit 1; }
  players "$1" > "$1.before"
  mkdir -p "$1-text"
  [[ $(wc -l < "$1.before") -gt 0 ]] || { echo "FAIL: the demo has no players"; exit 1; }
}

# cron: the line's command, after its five time fields, run by /bin/sh (cron
# turns \% into %; /bin/sh does the same). Run twice: the second night's
# report is appended to the first's.
game=$work/cron-game
new_game "$game"
line=$(grep -v '^#' "$examples/trovutil-purge.crontab" | grep -v '^$')
[[ $(wc -l <<< "$line") -eq 1 ]] || fail "the crontab example should hold one line"
command=$(cut -d' ' -f6- <<< "$line" | fill_in "$game")
"${bare_env[@]}" /bin/sh -c "$command" < /dev/null
check_purged cron "$game" $?
"${bare_env[@]}" /bin/sh -c "$command" < /dev/null || fail "cron: the second night exited $?"
# The log lies in the crontab owner's home, out of the game's directory.
log=$work/trovutil-purge-$(date +%Y-%m).log
compgen -G "$game/*.log" > /dev/null && fail "cron: a log was written in the game's directory"
if [[ -f $log ]]; then
  [[ $(grep -c "Clean Up Utility Finished" "$log") -eq 2 ]] ||
    fail "cron: the month's log does not hold both nights' reports"
  grep -q $'\e' "$log" && fail "cron: the log holds escape sequences"
else
  fail "cron: no log $log; the game holds: $(ls "$game")"
fi

# systemd: an instance of the template, its path the game's directory:
# ExecStart in WorkingDirectory=%f, its output not a terminal.
game=$work/systemd-game
new_game "$game"
service=$(sed "s|/usr/bin/trovutil|$prefix/bin/trovutil|g; s|%f|$game|g; s|/srv/bbs/text|$game-text|g" \
  "$examples/trovutil-purge@.service")
directory=$(sed -n 's/^WorkingDirectory=//p' <<< "$service")
exec_start=$(sed -n 's/^ExecStart=//p' <<< "$service")
(cd "$directory" && "${bare_env[@]}" $exec_start < /dev/null > "$game/journal.log" 2>&1)
check_purged systemd "$game" $?

# The BBS event's command line, started anywhere.
game=$work/event-game
new_game "$game"
event=$(grep -m1 '^ *\/usr\/bin\/trovutil .* auto$' "$examples/bbs-timed-event.txt" | sed 's/^ *//' |
  fill_in "$game")
[[ -n $event ]] || fail "no event command line in bbs-timed-event.txt"
(cd "$work" && "${bare_env[@]}" $event < /dev/null > "$game/event.log" 2>&1)
check_purged "BBS event" "$game" $?

finish
