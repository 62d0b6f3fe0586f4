#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, on every source of src/, using
# the compile commands of a build tree. Any finding fails.
# Usage: tidy.sh [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tidy=$(command -v clang-tidy-16 || command -v clang-tidy) || {
  echo "tidy: no clang-tidy (scripts/install-deps.sh --tidy installs it)" >&2
  exit 1
}
[[ -f $build/compile_commands.json ]] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }
out=$(find src -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option 2>&1)
findings=$(grep -E "(warning|error):" <<< "$out" | sort -u)
if [[ -n $findings ]]; then
  printf '%s\n' "$findings"
  echo "tidy: $(wc -l <<< "$findings") finding(s)"
  exit 1
fi
echo "tidy: no finding in src/"
