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
# turns \% into %; /bin/sh does the same). Cron mails whatever it prints: a
# clean night prints nothing, twice; a night that fails says why.
line=$(grep -v '^#' "$examples/trovutil-purge.crontab" | grep -v '^$')
[[ $(wc -l <<< "$line") -eq 1 ]] || fail "the crontab example should hold one line"
# cron_command GAME: the line's command for GAME, its 10 minutes' wait made 1 s.
cron_command() { cut -d' ' -f6- <<< "$line" | fill_in "$1" | sed 's/sleep 600/sleep 1/'; }
game=$work/cron-game
new_game "$game"
"${bare_env[@]}" /bin/sh -c "$(cron_command "$game")" < /dev/null > "$work/mail" 2>&1
check_purged cron "$game" $?
[[ -s $work/mail ]] && fail "cron: a clean night mails: $(cat "$work/mail")"
"${bare_env[@]}" /bin/sh -c "$(cron_command "$game")" < /dev/null > "$work/mail" 2>&1 ||
  fail "cron: the second night exited $?"
[[ -s $work/mail ]] && fail "cron: the second clean night mails: $(cat "$work/mail")"
compgen -G "$game/*.log" > /dev/null && fail "cron: a log was written in the game's directory"
# A night that fails mails the error, and the report that led to it.
game=$work/cron-failing
new_game "$game"
rm "$game/Mail.dat" && mkdir "$game/Mail.dat"
"${bare_env[@]}" /bin/sh -c "$(cron_command "$game")" < /dev/null > "$work/mail" 2>&1
grep -q "^trovutil: unattended purge of $game on " "$work/mail" &&
  grep -q "Automatic Clean Up Executing" "$work/mail" && grep -q "Mail.dat" "$work/mail" ||
  fail "cron: a failing night mails: $(cat "$work/mail")"

# The line's retries, against a lock held by the interactive program in tmux.
socket=$work/tmux.sock
hold_lock() {  # hold_lock GAME: the interactive program at its banner in GAME
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$1' && TERM=xterm LANG=C.UTF-8 exec '$prefix/bin/trovutil'" < /dev/null
  local deadline=$((SECONDS + 15))
  until tmux -S "$socket" capture-pane -p 2> /dev/null | grep -q "Hit any Key"; do
    ((SECONDS < deadline)) || { fail "the lock's holder never showed its banner"; return 1; }
    sleep 0.1
  done
}
release_lock() { tmux -S "$socket" kill-server 2> /dev/null; }
trap 'release_lock; rm -rf "$work"' EXIT
if ! command -v tmux > /dev/null; then
  echo "note: tmux is not installed; the crontab line's retries were not run"
else
  # Busy at the first try, free by the second: the night is purged.
  game=$work/cron-busy
  new_game "$game"
  if hold_lock "$game"; then
    "${bare_env[@]}" /bin/sh -c "$(cron_command "$game")" < /dev/null > "$work/mail" 2>&1 &
    cron=$!
    deadline=$((SECONDS + 15))
    until grep -q "another run" "$work/mail" || ((SECONDS >= deadline)); do sleep 0.05; done
    release_lock
    wait $cron
    check_purged "cron after a busy try" "$game" $?
    [[ $(grep -c "another run of trovutil is working" "$work/mail") -ge 1 &&
      -z $(grep -v "another run of trovutil is working" "$work/mail") ]] ||
      fail "cron after a busy try mails: $(cat "$work/mail")"
  fi
  # Busy all night: four tries, each said, then the line gives up, nothing changed.
  game=$work/cron-held
  new_game "$game"
  if hold_lock "$game"; then
    cp "$game/Trov.Log" "$work/held.Trov.Log"
    "${bare_env[@]}" /bin/sh -c "$(cron_command "$game")" < /dev/null > "$work/mail" 2>&1
    release_lock
    [[ $(grep -c "another run of trovutil is working" "$work/mail") -eq 4 ]] ||
      fail "cron held all night: not four tries: $(cat "$work/mail")"
    cmp -s "$game/Trov.Log" "$work/held.Trov.Log" || fail "cron held all night: Trov.Log changed"
    [[ -d $game/TrovBackup ]] && fail "cron held all night: a backup was made"
  fi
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
