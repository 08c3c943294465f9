#!/usr/bin/env bash
# Runs the vexlo executable in its window under Xvfb against a sample endpoint,
# searches a keyword with three pages of hits and turns the wheel down over the
# result list, as a person would, until the list has asked for its third page.
# No button is pressed on the list: the wheel alone reaches every page.
# Usage: vexlo-wheel-test.sh VEXLO SAMPLE_ENDPOINT
# Exits 77 (skipped) when Xvfb, xdotool, xwd or xprop is missing.
set -euo pipefail
vexlo=$1
sample_endpoint=$2

source "$(dirname "$0")/xvfb-session.sh"
source "$(dirname "$0")/vexlo-session.sh"
require_tools vexlo-wheel-test Xvfb xdotool xwd xprop

begin_session vexlo-wheel-test

start_endpoint
start_xvfb
start_vexlo
# Every sample hit carries a date in 20xx: 30 hits of each type, three pages.
search_for "20"
wait_until "the first page's request" logged "&start=0"

# Bursts of five notches down over the list, each followed by a pause in
# which the pull past the end lets go, until the page is asked for.
wheel_until() {
  local deadline=$((SECONDS + 30))
  until logged "$1"; do
    ((SECONDS < deadline)) || fail "the wheel did not reach the request with \"$1\" within 30 s"
    kill -0 "$app" 2>/dev/null || fail "vexlo ended while the wheel turned"
    xdotool mousemove --window "$window" 320 700 click --repeat 5 --delay 30 5
    sleep 0.4
  done
}
wheel_until "&start=10"
wheel_until "&start=20"

close_vexlo
