#!/usr/bin/env bash
# The manual page formats without a single warning and has the sections a
# sysop looks for.
source "$(dirname "$0")/lib.sh"

page=$build/trovutil.1
[[ -f $page ]] || { echo "FAIL: $page was not made"; exit 1; }
if ! command -v groff > /dev/null; then
  echo "SKIP: groff is not installed (scripts/install-deps.sh installs groff-base)"
  exit $SKIPPED
fi

pages=("$page")
[[ -x $build/trovtune ]] && pages+=("$build/trovtune.1")
for each in "${pages[@]}"; do
  [[ -f $each ]] || { fail "$each was not made"; continue; }
  out=$(groff -z -ww -man "$each" 2>&1)
  [[ $? -eq 0 && -z $out ]] || fail "groff -z -ww -man warns on $(basename "$each"):"$'\n'"$out"
  if command -v man > /dev/null; then
    out=$(MANWIDTH=80 man --warnings -l "$each" 2>&1 > /dev/null)
    [[ -z $out ]] || fail "man --warnings warns on $(basename "$each"):"$'\n'"$out"
  fi
done
command -v man > /dev/null || echo "note: man is not installed; groff alone checked the pages"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "MAIN MENU" "UNATTENDED PURGE" \
  "EXIT STATUS" ENVIRONMENT FILES EXAMPLES BUGS "SEE ALSO"; do
  grep -qx "\.SH \"\?$section\"\?" "$page" || fail "no section $section"
done
grep -q '@[A-Z_]*@' "${pages[@]}" && fail "a placeholder was left unfilled"
# Every exit status, in the page and in --help alike (option_lists_test.sh
# compares the options).
usage=$("$build/trovutil" --help)
exits=$(sed -n '/^\.SH "\?EXIT STATUS"\?$/,/^\.SH [^E]/p' "$page")
for status in 0 1 2 75 128+; do
  pattern=${status//+/\\+}
  grep -qE "^\.BI? $pattern([^0-9]|$)" <<< "$exits" || fail "EXIT STATUS does not list $status"
  grep -qE "(^|[ ;])$pattern([^0-9]|$)" <<< "$usage" || fail "--help does not give exit status $status"
done
# The files the program reads, writes or deletes.
for file in Trov.CFG Trov.Log 'TrovData/Trov N' 'Game N .DAT' MailCntl.dat Mail.dat Junk.dat \
  Junk1.dat 'Junk\*.\*' 'Patch\*.dat' TrovBackup 'TROV N .Prt' TROVUTIL.ERR; do
  grep -q "$file" "$page" || fail "FILES does not name $file"
done
for variable in TERM LC_ALL LC_CTYPE LANG ALSA_CARD; do
  grep -q "$variable" "$page" || fail "ENVIRONMENT does not name $variable"
done

finish
