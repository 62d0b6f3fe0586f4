#!/usr/bin/env bash
# The nightly purge (`trovutil x`) at the game format's sizes, up to 32,767
# players and the 4,681 letters the index holds, timed against two floors that
# do the same file work with `cp` and `rm`. Whatever the backup copies, the
# purge must at least save every file it rewrites or deletes before touching
# it, flush those copies, then delete the idle players' files and the oldest
# backup folder. "Changed floor" is exactly that: `cp` of the files the run
# rewrites or deletes into a new folder, `sync`, `rm` of the files it deletes
# and `rm -r` of the backup folder it drops. "Whole floor" is the same with
# `cp -r` of the whole game (TrovBackup aside) in place of the changed files,
# the floor of a backup that copies everything. Which files a run rewrites
# (bytes differ) or deletes (gone) is found by comparing the game before and
# after one purge. Each game carries the seven earlier backups a real one has:
# clones, under the last seven days' stamps, of the folder that build's own
# purge makes, so a build that copies less is measured with the smaller
# backups it leaves. A purge and its floors run on fresh copies flushed to the
# disk first (not timed), in pairs, and the tables give medians over the
# pairs. Only the oldest planted backup, which the purge removes, is copied
# afresh each run; the six it keeps are renamed into the copy and back out
# (checked unchanged after every run), which saves minutes at 32,767 players.
#
#   bench/nightly_figures.sh BUILD_DIR [BUILD_DIR_BEFORE]
#   env: SIZES="1000 10000 32767"  IDLE="1 50" (percent idle over 30 days)
#        SHAPES="asked spelt missing" (default: all three at 50%, asked at 1%)
#        PAIRS=5
set -euo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 BUILD_DIR [BUILD_DIR_BEFORE]  (builds with bench/trovgen)" >&2
  exit 2
}
[[ $# -ge 1 && $# -le 2 ]] || usage
builds=()
for dir in "$@"; do
  [[ -x $dir/trovutil && -x $dir/bench/trovgen ]] || usage
  builds+=("$(realpath "$dir")")
done
labels=(now before)
nbuilds=${#builds[@]}

read -r -a sizes <<<"${SIZES:-1000 10000 32767}"
read -r -a idles <<<"${IDLE:-1 50}"
pairs=${PAIRS:-5}
[[ $pairs =~ ^[1-9][0-9]*$ ]] || { echo "PAIRS must be a positive number" >&2; exit 2; }

declare -A shape_options=([asked]="-e .dat" [spelt]="-e .DAT" [missing]="-m 33")
declare -A shape_names=([asked]="GameN.dat, as asked" [spelt]="GameN.DAT"
                        [missing]="a third without one")
shapes_for() {  # the shapes run at idle share $1
  if [[ -n ${SHAPES:-} ]]; then
    echo "$SHAPES"
  elif [[ $1 == 50 ]]; then
    echo "asked spelt missing"
  else
    echo "asked"
  fi
}
for idle in "${idles[@]}"; do
  for shape in $(shapes_for "$idle"); do
    [[ -n ${shape_options[$shape]:-} ]] || { echo "unknown shape $shape" >&2; exit 2; }
  done
done

peak_tool=/usr/bin/time
if [[ ! -x $peak_tool ]]; then
  echo "WARNING: $peak_tool is missing, so peak memory is not measured" \
       "(Debian package 'time'; scripts/install-deps.sh installs it)" >&2
  peak_tool=""
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/trovnightly-XXXXXX")
trap 'wait; rm -rf "$work"' EXIT
today=$(date +%m-%d-%Y)
planted_stamps=()
for day in 7 6 5 4 3 2 1; do  # oldest first
  planted_stamps+=("$(date -d "today - $day days" +%Y%m%d)-020000")
done

note() { echo "$*" >&2; }
# Seconds since $1 (an $EPOCHREALTIME).
since() { awk -v s="$1" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", e - s }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f\n", a / b }'; }
file_bytes() { find "$@" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
# "md5 path" of every file of game $1 but its backups, sorted by path.
hashes() { (cd "$1" && find . -path ./TrovBackup -prune -o -type f -print0 | sort -z | xargs -0 -r md5sum); }

# The purge of build $1 in folder $2; output in $2.out. Extra words before the
# program (the peak-memory tool) come after them.
purge() {
  local build=$1 dir=$2
  shift 2
  if ! (cd "$dir" && "$@" "$build/trovutil" x >"$dir.out" 2>&1); then
    echo "the purge of $build failed in $dir:" >&2
    cat "$dir.out" >&2
    exit 1
  fi
}

# The copies a run works on. A master holds the game and the oldest planted
# backup; the six newer ones, which the purge keeps, live in kept$b and are
# renamed into each copy and back out of it, so they are real folders that
# are written once. A used copy is removed in the background while the next
# one is made, and waited for before the `sync`.
cleaner=""
wait_cleaner() {
  [[ -z $cleaner ]] || wait "$cleaner"
  cleaner=""
}
# The listing by which the kept backups are checked unchanged after each run.
kept_listing() { (cd "$work/kept$1" && find . -mindepth 1 -printf '%T@ %s %p\n' | sort); }

# A copy of the master of build index $1 in $2, flushed to the disk.
fresh_copy() {
  local b=$1 dest=$2 master=$work/master$1 stamp
  mkdir -p "$dest/TrovBackup"
  find "$master" -mindepth 1 -maxdepth 1 ! -name TrovBackup -exec cp -r -t "$dest" {} +
  cp -r "$master/TrovBackup/${planted_stamps[0]}" "$dest/TrovBackup/"
  for stamp in "${planted_stamps[@]:1}"; do
    mv "$work/kept$b/$stamp" "$dest/TrovBackup/"
  done
  wait_cleaner
  sync
}

# Takes the kept backups back out of copy $2 of build index $1 and removes it.
release() {
  local b=$1 dir=$2 stamp
  for stamp in "${planted_stamps[@]:1}"; do
    if [[ ! -d $dir/TrovBackup/$stamp ]]; then
      echo "the purge of ${builds[$b]} removed TrovBackup/$stamp, which it should keep" >&2
      exit 1
    fi
    mv "$dir/TrovBackup/$stamp" "$work/kept$b/"
  done
  if ! cmp -s "$work/kept_listing$b" <(kept_listing "$b"); then
    echo "the purge of ${builds[$b]} changed the planted backups it keeps" >&2
    exit 1
  fi
  trash=$((trash + 1))
  mv "$dir" "$work/trash$trash"
  rm -f "$dir.out"
  wait_cleaner
  rm -rf "$work/trash$trash" &
  cleaner=$!
}
trash=0

# Makes the master and kept backups of build index $1 from $work/gen: its
# own backup, cloned under the seven older stamps. Then one purge of a copy
# gives the files it rewrites and deletes, the bytes and the peak memory.
prepare() {
  local b=$1 build=${builds[$1]} master=$work/master$1 probe=$work/probe stamp
  rm -rf "$probe" "$master" "$work/kept$b"
  cp -r "$work/gen" "$probe"
  purge "$build" "$probe"
  local made=("$probe"/TrovBackup/*)
  if [[ ${#made[@]} -ne 1 || ! -d ${made[0]} ]]; then
    echo "expected one backup folder from $build, found: ${made[*]}" >&2
    exit 1
  fi
  cp -r "$work/gen" "$master"
  mkdir "$master/TrovBackup" "$work/kept$b"
  cp -r "${made[0]}" "$master/TrovBackup/${planted_stamps[0]}"
  for stamp in "${planted_stamps[@]:1}"; do
    cp -r "${made[0]}" "$work/kept$b/$stamp"
  done
  rm -rf "$probe" "$probe.out"
  kept_listing "$b" >"$work/kept_listing$b"

  local ref=$work/ref
  fresh_copy "$b" "$ref"
  if [[ -n $peak_tool ]]; then
    purge "$build" "$ref" "$peak_tool" -f %M -o "$work/peak"
    peak[$b]=$(tail -n 1 "$work/peak")
  else
    purge "$build" "$ref"
    peak[$b]=n/a
  fi
  deleted_players[$b]=$(grep -c 'Deleting Inactive User' "$ref.out" || true)
  hashes "$ref" >"$work/after"
  awk 'NR == FNR { before[$2] = $1; next }
       { after[$2] = $1 }
       END {
         for (p in before) {
           if (!(p in after)) print "D", p
           else if (before[p] != after[p]) print "R", p
         }
         for (p in after) if (!(p in before)) print "C", p
       }' "$work/before" "$work/after" | sort -k2 >"$work/classes$b"
  awk '$1 == "D" { print $2 }' "$work/classes$b" >"$work/deleted$b"
  awk '$1 == "D" || $1 == "R" { print $2 }' "$work/classes$b" >"$work/changed$b"
  dropped[$b]=""
  for stamp in "${planted_stamps[@]}"; do
    [[ -e $ref/TrovBackup/$stamp ]] || dropped[$b]+=" TrovBackup/$stamp"
  done
  [[ -n ${dropped[$b]} ]] || note "  note: ${labels[$b]} removed no planted backup"
  local newest=()
  mapfile -t newest < <(find "$ref/TrovBackup" -mindepth 1 -maxdepth 1 -type d | sort | tail -n 7)
  game_bytes[$b]=$(file_bytes "$work/gen")
  backup_bytes[$b]=$(file_bytes "${newest[@]}")
  own_backup_bytes[$b]=$(file_bytes "${newest[-1]}")
  note "  ${labels[$b]}: $(grep -c '^R' "$work/classes$b" || true) files rewritten," \
       "$(wc -l <"$work/deleted$b") deleted, created:$(awk '$1 == "C" { printf " %s", $2 }' "$work/classes$b");" \
       "dropped backup:${dropped[$b]:- none}; ${deleted_players[$b]} players deleted"
  release "$b" "$ref"
}

# The purge of build index $1 on a fresh copy; its seconds in $seconds.
time_purge() {
  local run=$work/run start
  fresh_copy "$1" "$run"
  start=$EPOCHREALTIME
  purge "${builds[$1]}" "$run"
  seconds=$(since "$start")
  release "$1" "$run"
}

# A floor of build index $1, "changed" or "whole", on a fresh copy; its
# seconds in $seconds.
time_floor() {
  local b=$1 kind=$2 floor=$work/floor start
  fresh_copy "$b" "$floor"
  start=$EPOCHREALTIME
  mkdir "$floor/TrovBackup/floor.new"
  if [[ $kind == changed ]]; then
    (cd "$floor" && xargs -d '\n' -r cp --parents -t TrovBackup/floor.new <"$work/changed$b")
  else
    find "$floor" -mindepth 1 -maxdepth 1 ! -name TrovBackup -exec cp -r -t "$floor/TrovBackup/floor.new" {} +
  fi
  sync
  (cd "$floor" && xargs -d '\n' -r rm -f <"$work/deleted$b")
  # shellcheck disable=SC2086  # the dropped folders, one word each
  [[ -z ${dropped[$b]} ]] || (cd "$floor" && rm -r ${dropped[$b]})
  seconds=$(since "$start")
  release "$b" "$floor"
}

cases=0
for idle in "${idles[@]}"; do
  for shape in $(shapes_for "$idle"); do
    cases=$((cases + ${#sizes[@]}))
  done
done
echo "# Nightly purge against its floors"
echo
echo "Builds: ${builds[0]}${builds[1]:+ (now), ${builds[1]} (before)}"
echo "Load at the start: $(cat /proc/loadavg); $(nproc) cores"
echo "File system of the work folder $work:"
echo
df -T "$work" | sed 's/^/    /'
echo
echo "Expected runs: $cases games x $nbuilds build(s) x ($((pairs + 2)) purges" \
     "(2 to prepare, $pairs timed) + $((2 * pairs)) floors)" \
     "= $((cases * nbuilds * (pairs + 2))) purges and $((cases * nbuilds * 2 * pairs)) floors;" \
     "then 3 runs of the compaction benchmark per build and 3 of dd."
echo

declare -A peak deleted_players dropped game_bytes backup_bytes own_backup_bytes
rows=() byte_rows=()
for players in "${sizes[@]}"; do
  letters=$((players * 4681 / 10000))
  ((letters <= 4681)) || letters=4681
  for idle in "${idles[@]}"; do
    for shape in $(shapes_for "$idle"); do
      note "$players players, $idle% idle, memory files $shape:"
      rm -rf "$work/gen"
      # shellcheck disable=SC2086  # the shape's options, one word each
      "${builds[0]}/bench/trovgen" ${shape_options[$shape]} -r 0 -i "$idle" -x 5 -t "$today" \
        "$work/gen" "$players" "$letters" >/dev/null
      hashes "$work/gen" >"$work/before"
      for ((b = 0; b < nbuilds; ++b)); do prepare "$b"; done
      declare -A purges=() changed=() whole=() by_changed=() by_whole=()
      for ((k = 1; k <= pairs; ++k)); do
        order=(0 1)
        ((k % 2 == 1)) || order=(1 0)
        for b in "${order[@]}"; do
          ((b < nbuilds)) || continue
          time_purge "$b"
          p=$seconds
          time_floor "$b" changed
          c=$seconds
          time_floor "$b" whole
          w=$seconds
          purges[$b]+=" $p" changed[$b]+=" $c" whole[$b]+=" $w"
          by_changed[$b]+=" $(ratio "$p" "$c")" by_whole[$b]+=" $(ratio "$p" "$w")"
          note "  pair $k ${labels[$b]}: purge $p s, changed floor $c s, whole floor $w s"
        done
      done
      wait_cleaner
      deleted=${deleted_players[0]}
      [[ $nbuilds -eq 1 || ${deleted_players[1]} == "$deleted" ]] || deleted+=" / ${deleted_players[1]}"
      row="| $players | $idle% | ${shape_names[$shape]} | $deleted"
      brow="| $players | $idle% | ${shape_names[$shape]} | ${game_bytes[0]}"
      for ((b = 0; b < nbuilds; ++b)); do
        # shellcheck disable=SC2086  # the lists of figures, one word each
        row+=$(awk -v p="$(median ${purges[$b]})" -v c="$(median ${changed[$b]})" \
                   -v w="$(median ${whole[$b]})" -v rc="$(median ${by_changed[$b]})" \
                   -v rw="$(median ${by_whole[$b]})" -v bb="${backup_bytes[$b]}" \
                   -v gb="${game_bytes[$b]}" -v pk="${peak[$b]}" \
                   'BEGIN { printf " | %.3f s | %.3f s | %.3f s | %.2f | %.2f | %.2f | %s", p, c, w, rc, rw, bb / gb, pk }')
        brow+=" | ${own_backup_bytes[$b]} | ${backup_bytes[$b]}"
      done
      rows+=("$row |")
      byte_rows+=("$brow |")
    done
  done
done

columns="purge | changed floor | whole floor | purge / changed | purge / whole | backup / game | peak KB"
echo "## The purge and its floors (medians of $pairs pairs)"
echo
if [[ $nbuilds -eq 1 ]]; then
  echo "| players | idle | memory files | deleted players | $columns |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
else
  echo "| players | idle | memory files | deleted players (now / before) | now: ${columns// | / | now: } | before: ${columns// | / | before: } |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
fi
printf '%s\n' "${rows[@]}"
echo
echo "Times are wall-clock seconds; each ratio is the median of the pairs' ratios."
echo "Backup / game: the bytes of TrovBackup's seven newest folders after a purge over the"
echo "bytes of the game without TrovBackup, both summed file sizes (find -printf %s, not du)."
echo "Peak KB: /usr/bin/time -f %M of one purge."
echo
echo "## Bytes (summed file sizes)"
echo
if [[ $nbuilds -eq 1 ]]; then
  echo "| players | idle | memory files | game | the run's backup | seven newest backups |"
  echo "|---|---|---|---|---|---|"
else
  echo "| players | idle | memory files | game | now: the run's backup | now: seven newest | before: the run's backup | before: seven newest |"
  echo "|---|---|---|---|---|---|---|---|"
fi
printf '%s\n' "${byte_rows[@]}"
echo

# The compaction of the full index against a dd of the bytes it writes, on the
# file system of the work folder (the benchmark makes its games under TMPDIR).
echo "## Compaction of the full index against dd conv=fsync"
echo
mkdir "$work/benchtmp"
declare -A bench_ms=() bench_bytes=()
dd_ms=()
for ((k = 1; k <= 3; ++k)); do
  for ((b = 0; b < nbuilds; ++b)); do
    [[ -x ${builds[$b]}/bench/trov_bench ]] || continue
    TMPDIR=$work/benchtmp "${builds[$b]}/bench/trov_bench" --benchmark_filter=CompactFullIndex \
      --benchmark_min_time=0.2 --benchmark_format=json >"$work/bench.json" 2>"$work/bench.err" ||
      { echo "trov_bench of ${builds[$b]} failed:" >&2; cat "$work/bench.err" >&2; exit 1; }
    read -r ms bytes < <(jq -r '.benchmarks[] | select(.name == "BM_CompactFullIndex")
      | "\(.real_time * ({"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit])) \(.bytes_written)"' \
      "$work/bench.json")
    bench_ms[$b]+=" $ms"
    bench_bytes[$b]=${bytes%.*}
  done
  bytes=${bench_bytes[0]:-${bench_bytes[1]:-}}
  [[ -n $bytes ]] || { echo "no build has bench/trov_bench" >&2; exit 1; }
  rm -f "$work/dd.bin"
  seconds=$(dd if=/dev/zero of="$work/dd.bin" bs=4096 count=$((bytes / 4096)) conv=fsync 2>&1 |
            awk -F', ' '/copied/ { sub(/ s$/, "", $(NF - 1)); print $(NF - 1) }')
  dd_ms+=("$(awk -v s="$seconds" 'BEGIN { print s * 1000 }')")
done
echo "\`trov_bench --benchmark_filter=CompactFullIndex --benchmark_min_time=0.2\` (its real time)"
echo "and \`dd if=/dev/zero bs=4096 count=\$((BYTES/4096)) conv=fsync\` (its own time), three runs"
echo "each, alternated:"
echo
echo "| build | bytes written | compaction runs | dd runs | median compaction / median dd |"
echo "|---|---|---|---|---|"
dd_median=$(median "${dd_ms[@]}")
for ((b = 0; b < nbuilds; ++b)); do
  [[ -n ${bench_ms[$b]:-} ]] || continue
  # shellcheck disable=SC2086  # the list of figures, one word each
  awk -v l="${labels[$b]}" -v by="${bench_bytes[$b]}" -v runs="${bench_ms[$b]}" \
      -v dds="${dd_ms[*]}" -v m="$(median ${bench_ms[$b]})" -v d="$dd_median" \
      'BEGIN { n = split(runs, r, " "); s = ""; for (i = 1; i <= n; ++i) s = s sprintf("%s%.1f", i > 1 ? ", " : "", r[i]);
               n = split(dds, q, " "); t = ""; for (i = 1; i <= n; ++i) t = t sprintf("%s%.1f", i > 1 ? ", " : "", q[i]);
               printf "| %s | %d | %s ms | %s ms | %.1f |\n", l, by, s, t, m / d }'
done
echo
echo "Load at the end: $(cat /proc/loadavg); the whole script took ${SECONDS} s."
