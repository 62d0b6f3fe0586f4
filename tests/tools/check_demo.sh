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

for f in Trov.CFG TrovData/Trov1 Trov.Log MailCntl.dat Mail.dat; do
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

# Levels 1, 2, 3 and 7, the last where new players start: each drawing has at
# most 18 lines of 62 characters and one X, U and D; its level file is the
# converter's: 25 records of 80 bytes ending in LF CR, the captions, the
# drawing's lines in grid rows 3 onwards from column 3, and header positions
# that hold the X, U and D. Levels 2, 3 and 7 are drawn with line characters;
# level 3 as a Linux editor writes it, UTF-8 with LF line ends, whose code
# page 437 form is what the level file holds.
start_level=$(sed -n 7p "$cfg" | tr -d '\r')
levels=(1 2 3 7)
[[ " ${levels[*]} " == *" $start_level "* ]] || fail "the start level $start_level is not drawn"
# The cell of grid row $2, column $3 of level file $1, as a number.
cell_at() { od -An -v -tu1 -j $((($2 + 3) * 80 + $3 - 1)) -N1 "$1" | tr -d ' '; }
check_level() (
  export LC_ALL=C
  local n=$1 drawing="$game/TrovData/Trov$1" level="$game/TrovData/Trov$1.DAT"
  local problems=0
  problem() {
    echo "FAIL: level $n: $*"
    problems=$((problems + 1))
  }
  [[ -f $drawing ]] || { problem "no drawing"; return 1; }
  [[ -f $level ]] || { problem "no level file"; return 1; }
  if ((n == 3)); then
    [[ $(count_byte "$drawing" '\r') -eq 0 ]] || problem "a Linux drawing holds a CR"
    local cp437="$work/Trov3.cp437"
    iconv -f UTF-8 -t CP437 "$drawing" > "$cp437" || problem "the drawing is not UTF-8 in code page 437"
    cmp -s "$drawing" "$cp437" && problem "the drawing holds nothing above ASCII"
    drawing=$cp437
  fi
  local lines widest
  lines=$(count_byte "$drawing" '\n')
  ((lines >= 1 && lines <= 18)) || problem "$lines lines"
  widest=$(tr -d '\r' < "$drawing" | awk '{ if (length($0) > w) w = length($0) } END { print w }')
  ((widest <= 62)) || problem "a line of $widest characters"
  if ((n != 1)); then
    (($(count_byte "$drawing" '\263-\332') > 20)) || problem "hardly any line characters"
  fi
  [[ $(stat -c %s "$level") -eq 2000 ]] || problem "the level file is not 2,000 bytes"
  local r
  for ((r = 1; r <= 25; r++)); do
    [[ $(od -An -tx1 -j $((r * 80 - 2)) -N2 "$level" | tr -d ' ') == 0a0d ]] ||
      problem "record $r does not end in LF CR"
  done
  [[ $(bytes_at "$level" 0 20) == "$(printf '%-10s%-10s' " $n" ' 0')" ]] ||
    problem "record 1 numbers"
  local captions=("Trov Level $n" "Landing in Trov if teleported there!"
    "Location of stairs going up, row/column" "Location of stairs going down, row/column")
  for r in 0 1 2 3; do
    [[ $(bytes_at "$level" $((r * 80 + 20)) 58) == "$(printf '%-58s' "${captions[r]}")" ]] ||
      problem "caption of record $((r + 1))"
  done
  local i=0 line
  while IFS= read -r line; do
    line=${line%$'\r'}
    i=$((i + 1))
    [[ $(bytes_at "$level" $(((i + 5) * 80 + 2)) ${#line}) == "$line" ]] ||
      problem "drawing line $i is not grid row $((i + 2))"
  done < "$drawing"
  local marker row column code
  for r in 1 2 3; do
    marker=$(echo X U D | cut -d' ' -f$r)
    row=$(bytes_at "$level" $((r * 80)) 10 | tr -d ' ')
    column=$(bytes_at "$level" $((r * 80 + 10)) 10 | tr -d ' ')
    code=$(cell_at "$level" "$row" "$column")
    [[ $code == $(printf '%d' "'$marker") ]] ||
      problem "record $((r + 1)) ($row, $column) holds no $marker"
  done
  ((problems == 0))
)
for n in "${levels[@]}"; do
  check_level "$n" || failures=$((failures + 1))
done

# The user log: whole 115-byte records, about a dozen, one free slot, the
# sysop's record last (the letters need its number), dates of the form
# mm-dd-yyyy counted back from today.
log="$game/Trov.Log"
size=$(stat -c %s "$log")
((size > 0 && size % 115 == 0)) || fail "Trov.Log is $size bytes, not whole records"
records=$((size / 115))
((records >= 10 && records <= 16)) || fail "Trov.Log has $records records"
free=0
sysop=0
dates=()
statuses=(0)  # by user number, from 1
names=("")
flags=(0)
for ((r = 0; r < records; r++)); do
  base=$((r * 115))
  status=$(word_at "$log" "$base")
  name=$(bytes_at "$log" $((base + 2)) 31 | sed 's/ *$//')
  date=$(bytes_at "$log" $((base + 33)) 10)
  inventory=$(bytes_at "$log" $((base + 71)) 20)
  [[ $status -eq 1 ]] || free=$((free + 1))
  if [[ $status -eq 1 && $name =~ ^\ *SYSOP$ ]]; then
    ((sysop == 0)) || fail "records $sysop and $((r + 1)) are both the sysop's"
    sysop=$((r + 1))
  fi
  statuses+=("$status")
  names+=("$(bytes_at "$log" $((base + 2)) 31)")
  flags+=("$(word_at "$log" $((base + 91)))")
  [[ -n $name ]] || fail "record $((r + 1)) has no name"
  [[ $date =~ ^[01][0-9]-[0-3][0-9]-20[0-9][0-9]$ ]] || fail "record $((r + 1)) date '$date'"
  [[ $inventory =~ ^[01]{20}$ ]] || fail "record $((r + 1)) inventory '$inventory'"
  dates+=("$date")
done
[[ $free -eq 1 ]] || fail "Trov.Log has $free free slots, not 1"
((sysop == records)) || fail "the sysop's record is $sysop, not the last one ($records)"

# The letters: whole index records, seven whole line records each, line
# numbers by the slot rule, names as in the log, and MailWaiting 1 exactly
# for the addressees of letters in use.
index="$game/MailCntl.dat"
text="$game/Mail.dat"
index_size=$(stat -c %s "$index")
text_size=$(stat -c %s "$text")
letters=$((index_size / 118))
((index_size > 0 && index_size % 118 == 0)) || fail "MailCntl.dat is $index_size bytes"
((text_size == letters * 7 * 57)) || fail "Mail.dat is $text_size bytes for $letters slots"
waiting=()
to_sysop=0
from_sysop=0
free_slots=0
for ((k = 1; k <= letters; k++)); do
  base=$(((k - 1) * 118))
  in_use=$(word_at "$index" "$base")
  from=$(word_at "$index" $((base + 2)))
  to=$(word_at "$index" $((base + 4)))
  first=$(word_at "$index" $((base + 114)))
  last=$(word_at "$index" $((base + 116)))
  date=$(bytes_at "$index" $((base + 68)) 10)
  ((first == 7 * k - 6 && last == 7 * k)) || fail "slot $k owns lines $first to $last"
  [[ $date =~ ^[01][0-9]-[0-3][0-9]-20[0-9][0-9]$ ]] || fail "slot $k date '$date'"
  if ((in_use != 1)); then
    free_slots=$((free_slots + 1))
    continue
  fi
  if ! ((from >= 1 && from <= records && to >= 1 && to <= records)); then
    fail "slot $k: from $from to $to, not users of the log"
    continue
  fi
  [[ ${statuses[to]} -eq 1 ]] || fail "slot $k is addressed to the free record $to"
  [[ $(bytes_at "$index" $((base + 37)) 31) == "${names[to]}" ]] || fail "slot $k: ToName"
  if ((from == sysop)); then
    [[ $(bytes_at "$index" $((base + 6)) 31) =~ ^SYSOP\ +$ ]] || fail "slot $k: FromName"
    from_sysop=$((from_sysop + 1))
  else
    [[ $(bytes_at "$index" $((base + 6)) 31) == "${names[from]}" ]] || fail "slot $k: FromName"
    # One the sysop can answer: to the sysop from a player still in the log.
    ((to == sysop && ${statuses[from]} == 1)) && to_sysop=$((to_sysop + 1))
  fi
  waiting[to]=1
done
for ((j = 1; j <= letters * 7; j++)); do
  [[ $(word_at "$text" $(((j - 1) * 57))) -eq 1 ]] || fail "line record $j is not in use"
done
((to_sysop >= 1)) || fail "no letter to the sysop that can be answered"
((from_sysop >= 1)) || fail "no letter from the sysop"
((free_slots >= 1)) || fail "no free letter slot for the compaction to fill"
for ((u = 1; u <= records; u++)); do
  [[ ${flags[u]} -eq ${waiting[u]:-0} ]] ||
    fail "user $u has MailWaiting ${flags[u]} with ${waiting[u]:-no} letter(s) waiting"
done

# Every player in the log stands inside the frame of a drawn level, and InRoom
# says whether the square is a path square (codes 169 to 218) or a room's.
for ((r = 0; r < records; r++)); do
  base=$((r * 115))
  [[ $(word_at "$log" "$base") -eq 1 ]] || continue
  level=$(word_at "$log" $((base + 63)))
  row=$(word_at "$log" $((base + 65)))
  column=$(word_at "$log" $((base + 67)))
  in_room=$(word_at "$log" $((base + 69)))
  teleport=$(word_at "$log" $((base + 113)))
  file="$game/TrovData/Trov$level.DAT"
  if [[ ! -f $file ]]; then
    fail "record $((r + 1)) is on level $level, which has no level file"
    continue
  fi
  if ((row < 3 || row > 20 || column < 3 || column > 64)); then
    fail "record $((r + 1)) stands at ($row, $column), outside the drawing"
    continue
  fi
  code=$(cell_at "$file" "$row" "$column")
  on_path=$((code >= 169 && code <= 218))
  ((on_path == (in_room == 0))) ||
    fail "record $((r + 1)): InRoom $in_room on cell $code at ($row, $column) of level $level"
  ((teleport == 0)) || [[ -f $game/TrovData/Trov$teleport.DAT ]] ||
    fail "record $((r + 1)) is to be teleported to level $teleport, which has no level file"
done

# Memory files of several players: TrovData/GameN.DAT for a user N in use,
# 42 records of 80 bytes; records 1 to 21 hold the cells of the player's level
# file row for row; the remembered map has a blank row 1, the double frame on
# rows 2 to 21, and the 3 by 5 squares around the player's own as a player is
# shown them. One or two players have seen more; some player in use has no
# memory file, so the player's view can say so.
check_memory() (
  export LC_ALL=C
  local memory=$1 n=$2
  local problems=0
  problem() {
    echo "FAIL: memory file of user $n: $*"
    problems=$((problems + 1))
  }
  if ! ((n >= 1 && n <= records)) || [[ ${statuses[n]} -ne 1 ]]; then
    problem "not a player in use"
    return 1
  fi
  [[ $(stat -c %s "$memory") -eq $((42 * 80)) ]] || problem "not 42 records of 80 bytes"
  local level file k
  level=$(word_at "$log" $(((n - 1) * 115 + 63)))
  file="$game/TrovData/Trov$level.DAT"
  [[ -f $file ]] || { problem "level $level has no level file"; return 1; }
  for ((k = 1; k <= 21; k++)); do
    cmp -s <(bytes_at "$memory" $(((k - 1) * 80)) 65) <(bytes_at "$file" $(((k + 3) * 80)) 65) ||
      problem "record $k is not grid row $k of level $level"
  done
  local across
  across=$(printf '\315%.0s' {1..62})
  [[ $(bytes_at "$memory" $((21 * 80)) 65) == "$(printf '%65s' '')" ]] || problem "map row 1"
  [[ $(bytes_at "$memory" $((22 * 80)) 65) == " "$'\311'"$across"$'\273' ]] || problem "map row 2"
  [[ $(bytes_at "$memory" $((41 * 80)) 65) == " "$'\310'"$across"$'\274' ]] || problem "map row 21"
  local seen=0 row
  for ((k = 24; k <= 41; k++)); do
    row=$(bytes_at "$memory" $(((k - 1) * 80)) 65)
    [[ ${row:1:1} == $'\272' && ${row:64:1} == $'\272' ]] || problem "map row $((k - 21)) frame"
    row=${row:2:62}
    row=${row// /}
    seen=$((seen + ${#row}))
  done
  echo "$seen" > "$work/seen.$n"
  local player_row player_column r shown
  player_row=$(word_at "$log" $(((n - 1) * 115 + 65)))
  player_column=$(word_at "$log" $(((n - 1) * 115 + 67)))
  for ((r = player_row - 1; r <= player_row + 1; r++)); do
    shown=$(bytes_at "$file" $(((r + 3) * 80 + player_column - 3)) 5 |
      tr 'XfbchlpwOHVWt' ' !!!!!!!?????')
    [[ $(bytes_at "$memory" $(((r + 20) * 80 + player_column - 3)) 5) == "$shown" ]] ||
      problem "map row $r around the player's square"
  done
  ((problems == 0))
)
memories=0
has_memory=()
for memory in "$game"/TrovData/*; do
  name=$(basename "$memory")
  shopt -s nocasematch
  [[ $name =~ ^game([0-9]+)\.dat$ ]] || { shopt -u nocasematch; continue; }
  shopt -u nocasematch
  n=${BASH_REMATCH[1]}
  memories=$((memories + 1))
  has_memory[n]=1
  check_memory "$memory" "$n" || failures=$((failures + 1))
done
((memories >= 5)) || fail "only $memories memory files"
most_seen=$(cat "$work"/seen.* 2> /dev/null | sort -n | tail -1)
((${most_seen:-0} > 15)) || fail "no player has seen more than the 15 squares around his own"
without=0
for ((u = 1; u < records; u++)); do  # the sysop's record is the last
  [[ ${statuses[u]} -eq 1 && -z ${has_memory[u]:-} ]] && without=$((without + 1))
done
((without >= 1)) || fail "every player in use has a memory file"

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
echo "demo directory checks passed ($records records, $letters letter slots," \
  "$memories memory files)"
