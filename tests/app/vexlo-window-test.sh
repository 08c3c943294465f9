#!/usr/bin/env bash
# Runs the vexlo executable in its window under Xvfb against a sample endpoint
# on loopback: clicks the home page's keyword field, types a keyword, clicks
# "搜索", waits until the result page shows its rows and compares the frame
# (saved and as the X server holds it) with tests/golden/vexlo-window-results.png.
# Usage: vexlo-window-test.sh VEXLO SAMPLE_ENDPOINT WINDOW_SHOT_CHECK
# Exits 77 (skipped) when Xvfb, xdotool, xwd or xprop is missing.
set -euo pipefail
vexlo=$1
sample_endpoint=$2
check=$3
golden=vexlo-window-results

source "$(dirname "$0")/xvfb-session.sh"
source "$(dirname "$0")/vexlo-session.sh"
require_tools vexlo-window-test Xvfb xdotool xwd xprop

begin_session vexlo-window-test

start_endpoint
start_xvfb
start_vexlo
search_for "pdf"

# The reply's arrival and the refresh header's closing take their own time.
match_golden "$golden" "the result rows"
close_vexlo
