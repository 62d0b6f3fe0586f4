#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time on a copy of its seed
# corpus (the corpus in the repository never grows) and fails on any finding:
# a crash, a leak, a hang past the timeout or a sanitizer report.
#   fuzz/run_fuzz.sh BUILD_DIR [SECONDS_EACH]
set -euo pipefail

build=$(cd "${1:?usage: run_fuzz.sh BUILD_DIR [SECONDS_EACH]}" && pwd)
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/trov-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Inputs that found something are kept here, to be run again by hand:
#   BUILD_DIR/fuzz/NAME_fuzz BUILD_DIR/fuzz-findings/NAME/crash-...
findings=$build/fuzz-findings
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[[ -n $symbolizer ]] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=0
for seeds in "$here"/corpus/*/; do
  name=$(basename "$seeds")
  target=$build/fuzz/${name}_fuzz
  [[ -x $target ]] || { echo "fuzz: no target $target" >&2; exit 1; }
  mkdir -p "$work/$name/corpus" "$findings/$name"
  cp "$seeds"* "$work/$name/corpus/"
  # The target's private temporary folders go under the work folder too.
  if ! (cd "$work/$name" && TMPDIR="$work/$name" "$target" -max_total_time="$seconds" \
          -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
          -artifact_prefix="$findings/$name/" corpus > log 2>&1); then
    echo "fuzz: $name FOUND SOMETHING:"
    tail -n 60 "$work/$name/log"
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$')
  echo "fuzz: $name: ${runs:-?} executions in ${seconds}s, corpus $(ls "$seeds" | wc -l) seeds" \
       "-> $(ls "$work/$name/corpus" | wc -l) inputs"
done
exit $failed
