#!/usr/bin/env bash
# Builds trovutil and its tests in build/ and runs every test.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja > /dev/null
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"
