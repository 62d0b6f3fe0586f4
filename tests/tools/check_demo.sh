#!/usr/bin/env bash
# Runs trovdemo into a fresh directory and checks what it wrote:
#   check_demo.sh PATH_TO_TROVDEMO
set -uo pipefail

trovdemo=${1:?usage: check_demo.sh PATH_TO_TROVDEMO}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Bytes [offset, offset+count) of a file, as text.
bytes_at() { tail -c +"$(($2 + 1))" "$1" | head -c "$3"; }
# A little-endian 16-bit value at an offset (unsigned is enough here).
word_at() {
  local b
  b=($(od -An -v -tu1 -j "$2" -N2 "$1"))
  echo $((b[0] + 256 * b[1]))
}
count_byte() { tr -cd "$2" < "$1" | wc -c; }

if "$trovdemo" > /dev/null 2>&1; then fail "trovdemo without a directory should fail"; fi

today_before=$(date +%F)
game="$work/game"  # not there yet: trovdemo makes it
"$trovdemo" "$game" || { echo "FAIL: trovdemo exited $?"; exit 1; }
today_after=$(date +%F)

for f in Trov.CFG TrovData/Trov1 Trov.Log; do
  [[ -f "$game/$f" ]] || fail "$f missing"
done
[[ $failures -eq 0 ]] || exit 1

# Trov.CFG: fifteen lines, every one ended by CR LF, no lone CR or LF.
cfg="$game/Trov.CFG"
[[ $(count_byte "$cfg" '\n') -eq 15 ]] || fail "Trov.CFG has $(count_byte "$cfg" '\n') LFs, not 15"
[[ $(count_byte "$cfg" '\r') -eq 15 ]] || fail "Trov.CFG has $(count_byte "$cfg" '\r') CRs, not 15"
[[ $(grep -c $'\r$' "$cfg") -eq 15 ]] || fail "Trov.CFG: not every line ends in CR LF"
[[ $(tail -c 2 "$cfg" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "Trov.CFG does not end in CR LF"
for n in 7 8; do
  value=$(sed -n "${n}p" "$cfg" | tr -d '\r')
  [[ $value =~ ^[0-9]+$ ]] || fail "Trov.CFG line $n is not a number: '$value'"
done

# The drawing: plain ASCII, CR LF lines, at most 18 lines of 62 characters,
# one teleport square and one stairs of each kind.
drawing="$game/TrovData/Trov1"
lines=$(count_byte "$drawing" '\n')
((lines >= 1 && lines <= 18)) || fail "Trov1 has $lines lines"
[[ $(count_byte "$drawing" '\r') -eq $lines && $(grep -c $'\r$' "$drawing") -eq $lines ]] ||
  fail "Trov1: lines do not all end in CR LF"
widest=$(tr -d '\r' < "$drawing" | awk '{ if (length($0) > w) w = length($0) } END { print w }')
((widest <= 62)) || fail "Trov1 has a line of $widest characters"
LC_ALL=C grep -q '[^ -~'$'\r'']' "$drawing" && fail "Trov1 holds bytes that are not printable ASCII"
for marker in X U D; do
  [[ $(count_byte "$drawing" "$marker") -eq 1 ]] || fail "Trov1 should hold exactly one $marker"
done

# The user log: whole 115-byte records, about a dozen, one free slot, no
# sysop, dates of the form mm-dd-yyyy counted back from today.
log="$game/Trov.Log"
size=$(stat -c %s "$log")
((size > 0 && size % 115 == 0)) || fail "Trov.Log is $size bytes, not whole records"
records=$((size / 115))
((records >= 10 && records <= 16)) || fail "Trov.Log has $records records"
free=0
dates=()
for ((r = 0; r < records; r++)); do
  base=$((r * 115))
  status=$(word_at "$log" "$base")
  name=$(bytes_at "$log" $((base + 2)) 31 | sed 's/ *$//')
  date=$(bytes_at "$log" $((base + 33)) 10)
  inventory=$(bytes_at "$log" $((base + 71)) 20)
  [[ $status -eq 1 ]] || free=$((free + 1))
  [[ $status -eq 1 && $name =~ ^\ *SYSOP$ ]] && fail "record $((r + 1)) is the sysop's"
  [[ -n $name ]] || fail "record $((r + 1)) has no name"
  [[ $date =~ ^[01][0-9]-[0-3][0-9]-20[0-9][0-9]$ ]] || fail "record $((r + 1)) date '$date'"
  [[ $inventory =~ ^[01]{20}$ ]] || fail "record $((r + 1)) inventory '$inventory'"
  dates+=("$date")
done
[[ $free -eq 1 ]] || fail "Trov.Log has $free free slots, not 1"

has_date() {
  local d
  for d in "${dates[@]}"; do [[ $d == "$1" ]] && return 0; done
  return 1
}
if [[ $today_before == "$today_after" ]]; then  # skipped across midnight
  for days in 0 12 45 90 400; do
    has_date "$(date -d "$today_before 12:00 $days days ago" +%m-%d-%Y)" ||
      fail "no player seen $days days ago"
  done
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "demo directory checks passed ($records records)"
