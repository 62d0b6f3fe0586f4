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

out=$(groff -z -ww -man "$page" 2>&1)
[[ $? -eq 0 && -z $out ]] || fail "groff -z -ww -man warns:"$'\n'"$out"
if command -v man > /dev/null; then
  out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [[ -z $out ]] || fail "man --warnings warns:"$'\n'"$out"
else
  echo "note: man is not installed; groff alone checked the page"
fi

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "MAIN MENU" "UNATTENDED PURGE" \
  "EXIT STATUS" ENVIRONMENT FILES EXAMPLES BUGS "SEE ALSO"; do
  grep -qx "\.SH \"\?$section\"\?" "$page" || fail "no section $section"
done
grep -q '@[A-Z_]*@' "$page" && fail "a placeholder was left unfilled"
# The files the program reads, writes or deletes.
for file in Trov.CFG Trov.Log 'TrovData/Trov N' 'Game N .DAT' MailCntl.dat Mail.dat Junk.dat \
  Junk1.dat 'Junk\*.\*' 'Patch\*.dat' TrovBackup 'TROV N .Prt' TROVUTIL.ERR; do
  grep -q "$file" "$page" || fail "FILES does not name $file"
done
for variable in TERM LC_ALL LC_CTYPE LANG ALSA_CARD; do
  grep -q "$variable" "$page" || fail "ENVIRONMENT does not name $variable"
done

finish
