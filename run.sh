#!/usr/bin/env bash
# Runs vexlo. With no arguments: the application in a window when a display
# exists (DISPLAY or WAYLAND_DISPLAY, and the window opens), else the headless
# search of a sample keyword. `./run.sh search KEYWORD [--type N] [--pages N]
# [--shot FILE.png]` always runs the headless search. Unless VEXLO_SEARCH_HOST
# names an endpoint, a sample endpoint is started on a free loopback port for
# the run.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build-app"

# What `vexlo` without arguments answers when no window can be opened.
no_window=3
sample_search=(search 电影)

if [[ -z "${VEXLO_SEARCH_HOST:-}" ]]; then
  ready=$(mktemp)
  "$root/build/tools/sample-endpoint" >"$ready" &
  endpoint=$!
  trap 'kill "$endpoint" 2>/dev/null; wait "$endpoint" 2>/dev/null; rm -f "$ready"' EXIT
  for _ in $(seq 100); do
    grep -q '^listening on ' "$ready" && break
    kill -0 "$endpoint" 2>/dev/null || { echo "vexlo: the sample endpoint did not start" >&2; exit 1; }
    sleep 0.05
  done
  address=$(sed -n 's/^listening on //p' "$ready")
  [[ -n "$address" ]] || { echo "vexlo: the sample endpoint did not start" >&2; exit 1; }
  export VEXLO_SEARCH_HOST="$address"
  export VEXLO_APPS_HOST="${VEXLO_APPS_HOST:-$address}"
fi

status=0
if [[ $# -gt 0 ]]; then
  "$root/build/app/vexlo" "$@" || status=$?
elif [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  "$root/build/app/vexlo" || status=$?
  if [[ $status -eq $no_window ]]; then
    echo "run.sh: no window; the headless search instead" >&2
    status=0
    "$root/build/app/vexlo" "${sample_search[@]}" || status=$?
  fi
else
  "$root/build/app/vexlo" "${sample_search[@]}" || status=$?
fi
exit "$status"
