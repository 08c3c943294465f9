#!/usr/bin/env bash
# Runs vexlo: ./run.sh search KEYWORD [--type N] [--pages N]. With no arguments it searches
# a sample keyword. Unless VEXLO_SEARCH_HOST names an endpoint, a sample
# endpoint is started on a free loopback port for the run.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build-app"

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

[[ $# -gt 0 ]] || set -- search 电影
status=0
"$root/build/app/vexlo" "$@" || status=$?
exit "$status"
