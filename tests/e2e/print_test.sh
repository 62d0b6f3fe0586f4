#!/usr/bin/env bash
# Printing a level with a stand-in lp that sleeps until the test lets it end:
# while it runs, "Making Print File => " and the file name stand on row 23 and
# the prompt before it is gone; keys typed meanwhile are taken afterwards, in
# the order they were typed. The program looks for lp in /usr/local/bin first,
# never on PATH: it runs in a mount namespace of its own where the stand-in's
# folder is /usr/local/bin, while PATH leads to an lp in the game's folder.
source "$(dirname "$0")/lib.sh"

write_config
mkdir -p "$game/TrovData" "$work/bin"
printf '%2000s' '' > "$game/TrovData/TROV7.DAT"
cat > "$work/bin/lp" << EOF2
#!/bin/sh
cat > '$work/lp.job'
: > '$work/lp.started'
i=0
while [ ! -e '$work/lp.release' ] && [ \$i -lt 600 ]; do
  sleep 0.1
  i=\$((i + 1))
done
EOF2
chmod +x "$work/bin/lp"

# The game's account's lp, which an empty entry or "." of PATH would find.
printf '#!/bin/sh\n: > %s\n' "'$work/planted.ran'" > "$game/lp"
chmod +x "$game/lp"
export PATH="::.:$PATH"

[[ -d /usr/local/bin ]] || { echo "SKIP: no /usr/local/bin to stand in for"; exit 0; }
namespace=(unshare --mount)
[[ $(id -u) == 0 ]] || namespace=(unshare --map-root-user --mount)
"${namespace[@]}" sh -c 'mount --bind "$0" /usr/local/bin' "$work/bin" 2> /dev/null ||
  { echo "SKIP: no mount namespace to put the stand-in lp in"; exit 0; }
cat > "$work/trovutil-with-stand-in" << EOF2
#!/bin/sh
exec $(command -v unshare) ${namespace[*]:1} sh -c 'mount --bind "\$0" /usr/local/bin && exec "\$@"' '$work/bin' '$TROVUTIL' "\$@"
EOF2
chmod +x "$work/trovutil-with-stand-in"
TROVUTIL=$work/trovutil-with-stand-in
start_program

wait_until "the banner's prompt" row_is 24 "$(printf '%25s' '') < Hit any Key to Continue! >"
send_keys x
wait_for_pane "the main menu" main_menu.txt
send_keys m
wait_until "the printer question" \
  row_is 6 "    Does your printer support IBM graphic characters? =>"
send_keys n 7 Enter 7 Enter
wait_until "level 7's prompt" row_is 23 "$(printf '%20s' '') < Hit any Key to Continue! >"
send_keys Space

lp_started() { [[ -e $work/lp.started ]]; }
wait_until "lp to start" lp_started
making="$(printf '%19s' '')Making Print File => TrovData\\TROV7.Prt"
wait_until "the print file's name on row 23" row_is 23 "$making"
# Keys for the menu, the printer question and the line input after it: in
# any other order they would leave another screen.
send_keys m y 7
sleep 0.5
row_is 23 "$making" || fail "row 23 changed while lp was still running: '$(row_text 23)'"
row_is 1 " Trov Level 7      \"Program's View of Trov\"    File = \"TrovData\\TROV7.DAT\"" ||
  fail "the level left the screen while lp was still running: '$(row_text 1)'"
: > "$work/lp.release"

wait_until "the keys typed during the job" \
  row_is 8 "    Begin Printing at Trov Level, [0=Quit] => ? 7"
row_is 6 "    Does your printer support IBM graphic characters? => Yes" ||
  fail "the printer question has '$(row_text 6)', not Yes"
grep -q "Trov Level 7" "$work/lp.job" || fail "lp did not get level 7"
[[ -e $work/planted.ran ]] && fail "the lp in the game's folder was run"

send_keys BSpace 0 Enter
wait_for_pane "the main menu again" main_menu.txt
send_keys q
wait_until "the program to end" program_ended
expect_status 0
finish
