#!/usr/bin/env bash
# The installed bash completion, loaded in bash as bash-completion loads it:
# the options are those --help names, --restore= completes the stamps of the
# game's backups (in the folder -C names, or the current one), -C folders.
source "$(dirname "$0")/lib.sh"

prefix=$work/prefix
install_into "$prefix"
completion=$prefix/share/bash-completion/completions/trovutil
[[ -f $completion ]] || { echo "FAIL: no $completion"; exit 1; }

# A game with two backups, and a folder beside it whose name holds a blank.
game=$work/here/game
mkdir -p "$game/TrovBackup/20260101-043000" "$game/TrovBackup/20260102-043000" \
  "$work/here/with blank" "$work/here/TrovBackup-not-a-game"
printf 'The Trov\r\n' > "$game/Trov.CFG"
for stamp in 20260101-043000 20260102-043000; do
  head -c 115 /dev/zero > "$game/TrovBackup/$stamp/Trov.Log"
done

# complete WORD...: the replies, one a line and sorted, for the cursor at the
# end of the last word, run in a fresh bash in $work/here.
complete_words() {
  (cd "$work/here" && bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _trovutil "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$completion" "$@") | sed '/^$/d' | sort
}

# expect WHAT EXPECTED WORD...: the replies are EXPECTED (lines; "" for none).
expect() {
  local what=$1 expected=$2
  shift 2
  local got
  got=$(complete_words "$@")
  [[ $got == "$(sed '/^$/d' <<< "$expected" | sort)" ]] ||
    fail "$what: replied"$'\n'"$got"$'\n'"not"$'\n'"$expected"
}

registered=$(bash --norc --noprofile -c 'source "$1" && complete -p trovutil' bash "$completion")
[[ $registered == "complete -F _trovutil trovutil" ]] || fail "complete -p trovutil: $registered"

trovutil=$prefix/bin/trovutil
# Every option --help names, and only those; the test's own list, so that a
# reading of --help that drops an option or picks up a word shows.
options='-C
--directory=
-n
--dry-run
--days=
--keep=
--list-backups
--restore=
-q
--quiet
--bulletin=
--top=
--export=
--format=
--all
--reset
--yes
-h
--help
-V
--version'
expect "all options" "$options" "$trovutil" -
usage_options=$("$trovutil" --help | grep -oE -- '(^|[ ,])--?[A-Za-z][a-z-]*=?' | sed 's/^[ ,]//' | sort -u)
[[ $usage_options == "$(sort -u <<< "$options")" ]] ||
  fail "the options of --help differ from those completed:"$'\n'"$(diff <(sort -u <<< "$options") - <<< "$usage_options")"
expect "--re" "--reset
--restore=" "$trovutil" --re
expect "--res" "--restore=" "$trovutil" --rest
expect "--q" "--quiet" "$trovutil" --q

stamps=$'20260101-043000\n20260102-043000'
# "=" breaks words as in bash's default COMP_WORDBREAKS, and does not.
expect "--restore= in the game -C names" "$stamps" "$trovutil" -C game --restore = ""
expect "--restore=2026010 after --directory=" "$stamps" "$trovutil" --directory = game --restore = 2026010
expect "--restore=...2 as one word" "--restore=20260102-043000" "$trovutil" -C game --restore=20260102
expect "--restore STAMP" "20260101-043000" "$trovutil" -C game --restore 20260101
expect "--restore= in the current directory, no game" "" "$trovutil" --restore = ""
folders=$'TrovBackup-not-a-game\ngame\nwith blank'
expect "-C folders" "$folders" "$trovutil" -C ""
expect "--directory=w" "with blank" "$trovutil" --directory = w
expect "--days= nothing" "" "$trovutil" --days = ""
expect "a word is not completed" "" "$trovutil" au

# Asking for the stamps left the game's files as they were (the lock's empty file aside).
[[ $(cd "$game" && find . -path ./TROVUTIL.LCK -prune -o -print | sort | tr '\n' ' ') == \
  ". ./Trov.CFG ./TrovBackup ./TrovBackup/20260101-043000 ./TrovBackup/20260101-043000/Trov.Log ./TrovBackup/20260102-043000 ./TrovBackup/20260102-043000/Trov.Log " ]] ||
  fail "completing the stamps changed the game: $(cd "$game" && find . | sort)"

finish
