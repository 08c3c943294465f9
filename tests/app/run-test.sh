#!/usr/bin/env bash
# ./run.sh end to end: the headless search without a display, the headless
# search when the window cannot open, `./run.sh search ...`, and the window
# under Xvfb, closed again with SIGTERM. Each run starts and stops its own
# sample endpoint. Usage: run-test.sh REPOSITORY_ROOT
# Exits 77 (skipped) when Xvfb, xdotool, xprop or pgrep is missing.
set -euo pipefail
root=$1

source "$(dirname "$0")/xvfb-session.sh"
require_tools run-test Xvfb xdotool xprop pgrep

work=$(mktemp -d)
xvfb=""
run=""
app=""
cleanup() {
  # The window first: ./run.sh waits for it, then stops its endpoint.
  [[ -n "$app" ]] && kill "$app" 2>/dev/null
  [[ -n "$run" ]] && wait "$run" 2>/dev/null
  stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "run-test: $*" >&2
  for log in "$work"/*.err; do
    [[ -s "$log" ]] && { echo "--- $log:" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# Lines of "title<TAB>url<TAB>description".
hit_lines() { grep -cP '^[^\t]+\t[^\t]+\t[^\t]*$' "$1" || true; }

# Runs ./run.sh with the given environment changes; its data in $work.
run_sh() {
  local name=$1
  shift
  local status=0
  env -u VEXLO_SEARCH_HOST -u VEXLO_APPS_HOST VEXLO_HOME="$work/home-$name" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status"
}

# No display: the sample keyword's first page.
status=$(run_sh headless env -u DISPLAY -u WAYLAND_DISPLAY "$root/run.sh")
[[ $status -eq 0 ]] || fail "./run.sh without a display exited $status"
[[ $(hit_lines "$work/headless.out") -eq 10 ]] || fail "./run.sh without a display printed no page of hits"

# A display that cannot be reached: the window does not open, so it searches.
status=$(run_sh unreachable env -u WAYLAND_DISPLAY DISPLAY=:65000 "$root/run.sh")
[[ $status -eq 0 ]] || fail "./run.sh with an unreachable display exited $status"
[[ $(hit_lines "$work/unreachable.out") -eq 10 ]] || fail "./run.sh with an unreachable display printed no hits"

# `./run.sh search ...` searches even with a display set.
status=$(run_sh search env DISPLAY=:65000 "$root/run.sh" search 下载 --pages 2)
[[ $status -eq 0 ]] || fail "./run.sh search exited $status"
[[ $(hit_lines "$work/search.out") -eq 20 ]] || fail "./run.sh search --pages 2 did not print two pages"

# A display: the window opens; SIGTERM closes it and the run ends well.
start_xvfb
env -u WAYLAND_DISPLAY VEXLO_HOME="$work/home-window" "$root/run.sh" >"$work/window.out" 2>"$work/window.err" &
run=$!
find_app() {
  kill -0 "$run" 2>/dev/null || fail "./run.sh ended before its window showed"
  app=$(pgrep -P "$run" -x vexlo | head -n1)
  [[ -n "$app" ]] && find_window
}
# The build step comes first (it has nothing to do when the tree is built),
# then the window's start, slower under the sanitizers.
wait_until -t 60 "the window" find_app
kill -TERM "$app"
status=0
wait "$run" || status=$?
run=""
app=""
[[ $status -eq 0 ]] || fail "./run.sh with a window exited $status"
[[ ! -s "$work/window.out" ]] || fail "the window run printed hits"
echo "run-test: passed"
