#!/usr/bin/env bash
# The unattended purge of the program itself on generated games, about half
# the players idle for over 30 days, in three shapes of the memory files,
# each timed beside its floor: `cp -r` of the game plus `rm` of the files the
# purge deletes. Each time is the best of three runs. Prints a table.
#
# Each run is timed twice over. "Just copied": the game is copied and the
# purge (or the floor's `rm`) starts at once, so its files have never reached
# the disk; the purge's flush then writes them out too, while `rm` of files
# that were never written costs almost nothing. "On the disk": a `sync`
# (not timed) first, so the files lie on the disk as a real game's do, for
# the purge and for the floor's `rm` alike; the floor's `cp -r` is timed
# without it.
#
#   bench/purge_figures.sh BUILD_DIR [PLAYERS ...]     (default 1000 10000)
set -euo pipefail

if [[ $# -lt 1 || ! -x $1/trovutil || ! -x $1/bench/trovgen ]]; then
  echo "usage: $0 BUILD_DIR [PLAYERS ...]  (a build with bench/trovgen)" >&2
  exit 2
fi
build=$(realpath "$1")
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000 10000)
runs=3
work=$(mktemp -d "${TMPDIR:-/tmp}/trovpurge-XXXXXX")
trap 'rm -rf "$work"' EXIT
today=$(date +%m-%d-%Y)

shapes=(asked spelt missing)
declare -A shape_options=([asked]="-e .dat" [spelt]="-e .DAT" [missing]="-m 33")
declare -A shape_names=([asked]="GameN.dat, as the zap asks" [spelt]="GameN.DAT"
                        [missing]="a third without one")

now() { date +%s.%N; }
less_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Seconds the purge takes in a fresh copy of the game; leaves the copy in
# $work/run. With "on-disk", the copy is flushed to the disk first.
time_purge() {
  rm -rf "$work/run"
  cp -r "$work/game" "$work/run"
  [[ $1 == on-disk ]] && sync
  local start end
  start=$(now)
  (cd "$work/run" && "$build/trovutil" x >"$work/purge.out" 2>&1) ||
    { echo "the purge failed:" >&2; cat "$work/purge.out" >&2; exit 1; }
  end=$(now)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

# Seconds of `cp -r` of the game and of `rm` of the files in $work/deleted;
# with "on-disk", the copy is flushed to the disk between the two.
time_floor() {
  rm -rf "$work/floor"
  [[ $1 == on-disk ]] && sync
  local start mid end
  start=$(now)
  cp -r "$work/game" "$work/floor"
  mid=$(now)
  if [[ $1 == on-disk ]]; then
    sync
    mid=$(now)
  fi
  (cd "$work/floor" && xargs -d '\n' -r rm -f <"$work/deleted")
  end=$(now)
  awk -v s="$start" -v m="$mid" -v e="$end" -v d="$1" \
    'BEGIN { if (d == "on-disk") print "-", e - m; else print m - s, e - m }'
}

declare -A purge_at
states=(just-copied on-disk)
printf '| players | memory files | files | deleted files | purge | cp -r | rm | purge / (cp + rm) |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for players in "${sizes[@]}"; do
  letters=$((players * 4681 / 10000))
  for shape in "${shapes[@]}"; do
    rm -rf "$work/game"
    # shellcheck disable=SC2086
    "$build/bench/trovgen" ${shape_options[$shape]} -r 0 -i 50 -x 5 -t "$today" \
      "$work/game" "$players" "$letters"
    for state in "${states[@]}"; do
      best_purge="" best_cp="" best_rm=""
      for ((k = 1; k <= runs; ++k)); do
        best_purge=$(less_of "$best_purge" "$(time_purge "$state")")
        comm -23 <(cd "$work/game" && find . -type f | sort) \
                 <(cd "$work/run" && find . -type f | sort) >"$work/deleted"
        read -r cp_s rm_s < <(time_floor "$state")
        # The copy's time is the same in both states: the on-disk floor takes
        # the best copy of the runs just before it.
        [[ $cp_s != - ]] && best_cp=$(less_of "$best_cp" "$cp_s")
        best_rm=$(less_of "$best_rm" "$rm_s")
      done
      [[ $state == just-copied ]] && copy_floor=$best_cp
      [[ -z $best_cp ]] && best_cp=$copy_floor
      purge_at[$players,$shape,$state]=$best_purge
      awk -v p="$players" -v n="${shape_names[$shape]}" -v st="$state" \
          -v d="$(wc -l <"$work/deleted")" \
          -v t="$best_purge" -v c="$best_cp" -v r="$best_rm" \
          'BEGIN { printf "| %d | %s | %s | %d | %.3f s | %.3f s | %.3f s | %.1f |\n", p, n, st, d, t, c, r, t / (c + r) }'
    done
  done
done
if [[ ${#sizes[@]} -ge 2 ]]; then
  small=${sizes[0]} large=${sizes[-1]}
  printf '\n| memory files | files | purge at %d / at %d |\n|---|---|---|\n' "$large" "$small"
  for shape in "${shapes[@]}"; do
    for state in "${states[@]}"; do
      awk -v n="${shape_names[$shape]}" -v st="$state" \
          -v a="${purge_at[$large,$shape,$state]}" -v b="${purge_at[$small,$shape,$state]}" \
          'BEGIN { printf "| %s | %s | %.1f |\n", n, st, a / b }'
    done
  done
fi
