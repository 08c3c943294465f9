#!/usr/bin/env bash
# Runs the vexlo executable under Xvfb on a screen of a given size: its window
# opens at the largest scale whose window fits the screen, lies on the
# screen, and shows the home page as tests/golden/GOLDEN.png.
# Usage: vexlo-window-fit-test.sh VEXLO SAMPLE_ENDPOINT WINDOW_SHOT_CHECK SCREEN SCALE GOLDEN
# (SCREEN as WIDTHxHEIGHT). Exits 77 (skipped) when Xvfb, xdotool, xwd or
# xprop is missing.
set -euo pipefail
vexlo=$1
sample_endpoint=$2
check=$3
screen=$4
scale=$5
golden=$6

source "$(dirname "$0")/xvfb-session.sh"
source "$(dirname "$0")/vexlo-session.sh"
require_tools vexlo-window-fit-test Xvfb xdotool xwd xprop

begin_session vexlo-window-fit-test

start_endpoint
start_xvfb "$screen"
start_vexlo

eval "$(xdotool getwindowgeometry --shell "$window")"
want_width=$((320 * scale))
want_height=$((568 * scale))
((WIDTH == want_width && HEIGHT == want_height)) ||
  fail "the window is ${WIDTH}x${HEIGHT}, not ${want_width}x${want_height} (scale $scale) on $screen"
((X >= 0 && Y >= 0 && X + WIDTH <= ${screen%x*} && Y + HEIGHT <= ${screen#*x})) ||
  fail "the window at ${X},${Y} (${WIDTH}x${HEIGHT}) leaves the $screen screen"

match_golden "$golden" "the home page"
close_vexlo
