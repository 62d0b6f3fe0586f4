#!/usr/bin/env bash
# Builds trovutil and starts it on a demo game directory, demo/.
#   scripts/demo.sh          makes demo/ afresh
#   scripts/demo.sh --keep   keeps demo/ as the last run left it
set -euo pipefail

keep=0
case "${1:-}" in
  "") ;;
  --keep) keep=1 ;;
  *)
    echo "usage: scripts/demo.sh [--keep]" >&2
    exit 2
    ;;
esac

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja > /dev/null
cmake --build build --target trovutil trovdemo

if [[ $keep -eq 0 || ! -d demo ]]; then
  rm -rf demo
  build/trovdemo demo
fi
cd demo
exec ../build/trovutil
