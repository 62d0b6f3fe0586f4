#!/usr/bin/env bash
# The nightly purge as cron runs it: an argument, no terminal, an empty
# environment, standard input from /dev/null, output to a file. On a copy of
# the demo game: the report as plain lines, exit status 0, no pauses, the idle
# and visiting players gone, a backup made.
source "$(dirname "$0")/lib.sh"

demo=$(dirname "$TROVUTIL")/trovdemo
[[ -x $demo ]] || { echo "SKIP: no trovdemo beside trovutil"; exit 0; }
"$demo" "$game" > /dev/null || fail "trovdemo could not make the demo directory"

started=$(date +%s%N)
(cd "$game" && env -i "$TROVUTIL" nightly < /dev/null > "$work/report" 2> "$work/errors")
status=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

[[ $status == 0 ]] || fail "exit status $status, not 0"
# Standard error: where and when, then once which folder holds the backup.
mapfile -t errors < "$work/errors"
game_dir=$(cd "$game" && pwd)
[[ ${#errors[@]} == 2 ]] || fail "standard error holds ${#errors[@]} lines, not 2: $(cat "$work/errors")"
[[ ${errors[0]} =~ ^"trovutil: unattended purge of $game_dir on "[0-9]{2}-[0-9]{2}-[0-9]{4}" at "[0-9:]{8}", idle limit 30 days"$ ]] ||
  fail "first line on standard error: ${errors[0]}"
[[ ${errors[1]} =~ ^"trovutil: the game's files as they were before this purge are in TrovBackup/"[0-9]{8}-[0-9]{6}$ ]] ||
  fail "backup line on standard error: ${errors[1]}"
# With its pauses the purge would take 2 s a deletion and 7 s more.
((elapsed_ms < 3000)) || fail "the run took $elapsed_ms ms: the pauses were not skipped"
grep -q $'\e' "$work/report" && fail "the report holds escape bytes"

expect_line() { grep -qxF -- "$1" "$work/report" || fail "no report line \"$1\""; }
expect_line "  => Trov Utility ... Automatic Clean Up Executing <="
expect_line "  Deleting Inactive User ... Tarquin Mossby ... after 45"
expect_line "  Deleting Inactive User ... Lady Kestrel ... after 90"
expect_line "  Deleting Inactive User ... Bodo the Bold ... after 400"
expect_line "  Deleting Visiting User ... Newcomer Pell ... after 12"
expect_line "  Compress Mail File(s)"
expect_line "  => Trov Automatic Clean Up Utility Finished <="
[[ $(head -c 1 "$work/report") == "" ]] || fail "the report does not start with its empty line"

backups=("$game"/TrovBackup/*/Trov.Log)
[[ -f ${backups[0]} ]] || fail "no backup of Trov.Log in TrovBackup"
[[ -e $game/Trov.Log ]] || fail "Trov.Log is gone although players are left"
[[ -e $game/TROVUTIL.ERR ]] && fail "an error record was written"

if ((failures > 0)); then
  echo "--- the report:"
  cat "$work/report"
fi
finish
