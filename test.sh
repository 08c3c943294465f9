#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# VEXLO_SANITIZE=1 builds into build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer instead.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"

build="$root/build"
options=()
if [[ "${VEXLO_SANITIZE:-0}" == 1 ]]; then
  build="$root/build-sanitize"
  options+=(-DVEXLO_SANITIZE=ON -DVEXLO_BENCHMARKS=OFF)
fi

cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
