#!/usr/bin/env bash
# The unattended purge of the program itself on generated games, about half
# the players idle for over 30 days, in three shapes of the memory files,
# each timed beside its floor: `cp -r` of the game plus `rm` of the files the
# purge deletes. Each time is the best of three runs. Prints a table.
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

# Seconds the purge takes in a fresh copy of the game; leaves the copy in $work/run.
time_purge() {
  rm -rf "$work/run"
  cp -r "$work/game" "$work/run"
  local start end
  start=$(now)
  (cd "$work/run" && "$build/trovutil" x >"$work/purge.out" 2>&1) ||
    { echo "the purge failed:" >&2; cat "$work/purge.out" >&2; exit 1; }
  end=$(now)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

# Seconds of `cp -r` of the game and of `rm` of the files in $work/deleted.
time_floor() {
  rm -rf "$work/floor"
  local start mid end
  start=$(now)
  cp -r "$work/game" "$work/floor"
  mid=$(now)
  (cd "$work/floor" && xargs -d '\n' -r rm -f <"$work/deleted")
  end=$(now)
  awk -v s="$start" -v m="$mid" -v e="$end" 'BEGIN { print m - s, e - m }'
}

declare -A purge_at
printf '| players | memory files | deleted files | purge | cp -r | rm | purge / (cp + rm) |\n'
printf '|---|---|---|---|---|---|---|\n'
for players in "${sizes[@]}"; do
  letters=$((players * 4681 / 10000))
  for shape in "${shapes[@]}"; do
    rm -rf "$work/game"
    # shellcheck disable=SC2086
    "$build/bench/trovgen" ${shape_options[$shape]} -r 0 -i 50 -x 5 -t "$today" \
      "$work/game" "$players" "$letters"
    best_purge="" best_cp="" best_rm=""
    for ((k = 1; k <= runs; ++k)); do
      best_purge=$(less_of "$best_purge" "$(time_purge)")
      comm -23 <(cd "$work/game" && find . -type f | sort) \
               <(cd "$work/run" && find . -type f | sort) >"$work/deleted"
      read -r cp_s rm_s < <(time_floor)
      best_cp=$(less_of "$best_cp" "$cp_s")
      best_rm=$(less_of "$best_rm" "$rm_s")
    done
    purge_at[$players,$shape]=$best_purge
    awk -v p="$players" -v n="${shape_names[$shape]}" -v d="$(wc -l <"$work/deleted")" \
        -v t="$best_purge" -v c="$best_cp" -v r="$best_rm" \
        'BEGIN { printf "| %d | %s | %d | %.3f s | %.3f s | %.3f s | %.1f |\n", p, n, d, t, c, r, t / (c + r) }'
  done
done
if [[ ${#sizes[@]} -ge 2 ]]; then
  small=${sizes[0]} large=${sizes[-1]}
  printf '\n| memory files | purge at %d / at %d |\n|---|---|\n' "$large" "$small"
  for shape in "${shapes[@]}"; do
    awk -v n="${shape_names[$shape]}" -v a="${purge_at[$large,$shape]}" -v b="${purge_at[$small,$shape]}" \
        'BEGIN { printf "| %s | %.1f |\n", n, a / b }'
  done
fi
