#!/usr/bin/env bash
# The unattended purge of a generated game whose TrovData holds many more
# files than the players' (memory files spelt GameN.DAT, so each of the zap's
# GameN.dat goes through the case-folded index), timed on a quiet folder and
# beside a writer that creates or removes a file in TrovData every 10 ms, as
# the door's account could. A run still going after LIMIT seconds is stopped
# and reported by how many players it had deleted. Prints a table.
#
#   bench/writer_figures.sh TROVUTIL TROVGEN [PLAYERS [EXTRA_FILES [LIMIT]]]
#                                            (default 10000 100000 300)
set -euo pipefail

if [[ $# -lt 2 || ! -x $1 || ! -x $2 ]]; then
  echo "usage: $0 TROVUTIL TROVGEN [PLAYERS [EXTRA_FILES [LIMIT_SECONDS]]]" >&2
  exit 2
fi
trovutil=$(realpath "$1")
trovgen=$(realpath "$2")
players=${3:-10000}
extra=${4:-100000}
limit=${5:-300}
runs=3
work=$(mktemp -d "${TMPDIR:-/tmp}/trovwriter-XXXXXX")
writer_pid=
stop_writer() {
  if [[ -n $writer_pid ]]; then
    kill "$writer_pid" 2> /dev/null || true
    wait "$writer_pid" 2> /dev/null || true
  fi
  writer_pid=
}
trap 'stop_writer; rm -rf "$work"' EXIT

"$trovgen" -e .DAT -t "$(date +%m-%d-%Y)" "$work/game" "$players" $((players * 4681 / 10000)) > /dev/null
python3 - "$work/game/TrovData" "$extra" << 'EOF'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(count):
    os.close(os.open(os.path.join(folder, "extra%06d.txt" % n), os.O_CREAT | os.O_WRONLY, 0o644))
EOF

# Creates a file in the folder, 10 ms later removes it, and so on.
start_writer() {
  python3 - "$1" << 'EOF' &
import os, sys, time
path = os.path.join(sys.argv[1], "writer.tmp")
while True:
    os.close(os.open(path, os.O_CREAT | os.O_WRONLY, 0o644))
    time.sleep(0.01)
    os.unlink(path)
    time.sleep(0.01)
EOF
  writer_pid=$!
}

now() { date +%s.%N; }

# One purge on a fresh copy: "seconds deleted-players finished|stopped".
time_purge() {
  rm -rf "$work/run"
  cp -r "$work/game" "$work/run"
  sync
  [[ $1 == writer ]] && start_writer "$work/run/TrovData"
  local start end status=0
  start=$(now)
  (cd "$work/run" && exec timeout "$limit" "$trovutil" x > "$work/purge.out" 2>&1) || status=$?
  end=$(now)
  stop_writer
  local deleted
  deleted=$(grep -c "Deleting" "$work/purge.out" || true)
  local how=finished
  [[ $status == 124 ]] && how=stopped
  [[ $status != 0 && $status != 124 ]] && { echo "the purge failed:" >&2; cat "$work/purge.out" >&2; exit 1; }
  awk -v s="$start" -v e="$end" -v d="$deleted" -v h="$how" 'BEGIN { printf "%.2f %d %s\n", e - s, d, h }'
}

printf '| TrovData | players | seconds (best of %d) | players deleted | run |\n' "$runs"
printf '|---|---|---|---|---|\n'
for folder in quiet writer; do
  best=
  for ((r = 1; r <= runs; r++)); do
    read -r seconds deleted how < <(time_purge "$folder")
    if [[ -z $best ]] || awk -v a="$seconds" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best="$seconds $deleted $how"
    fi
    [[ $how == stopped ]] && break  # one run that hit the limit says enough
  done
  read -r seconds deleted how <<< "$best"
  label="$extra other files, quiet"
  [[ $folder == writer ]] && label="$extra other files, a file made or removed every 10 ms"
  printf '| %s | %s | %s | %s | %s |\n' "$label" "$players" "$seconds" "$deleted" "$how"
done
