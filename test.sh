#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   ./test.sh [preset]   a leg of CMakePresets.json: default (build/), debug,
#                        clang (clang++ Debug) or sanitize (build-sanitize/)
# VEXLO_SANITIZE=1 picks the sanitize leg: AddressSanitizer and
# UndefinedBehaviorSanitizer with assertions on.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"

preset="${1:-default}"
[[ "${VEXLO_SANITIZE:-0}" == 1 ]] && preset=sanitize

cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
ctest --preset "$preset" --parallel "$(nproc)"
