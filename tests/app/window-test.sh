#!/usr/bin/env bash
# Runs window_demo in a real window under Xvfb, clicks, types and scrolls
# through it with xdotool, then compares the saved frame and the window's
# pixels (xwd) with tests/golden/window-demo.png through window_shot_check.
# Usage: window-test.sh WINDOW_DEMO WINDOW_SHOT_CHECK
# Exits 77 (skipped) when Xvfb, xdotool, xwd or xprop is missing.
set -euo pipefail
demo=$1
check=$2

source "$(dirname "$0")/xvfb-session.sh"
require_tools window-test Xvfb xdotool xwd xprop

work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  stop "$app"
  stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "window-test: $*" >&2
  echo "--- window_demo's output:" >&2
  cat "$work/demo.log" >&2 2>/dev/null || true
  exit 1
}

said() { grep -qxF -- "$1" "$work/demo.log"; }

start_xvfb

# A desktop session runs in a UTF-8 locale; the input method needs one.
LC_ALL=C.UTF-8 VEXLO_WINDOW_SHOT="$work/shot.png" "$demo" >"$work/demo.log" 2>&1 &
app=$!
# The start is slower under the sanitizers.
wait_until -t 30 "the window titled Vexlo" find_window

# Points times 2 are the window's pixels. The demo's view starts below the
# status bar (20 points): the button's middle is at (160, 85) on the screen.
xdotool mousemove --window "$window" 320 170 click 1
wait_until "the tap" said "tapped"

xdotool mousemove --window "$window" 320 316 click 1
wait_until "the field to take the keyboard" said "editing"
# Keys of the keymap only: xdotool types other characters by remapping a key
# for each, which races with the client reading the new map. What an input
# method commits (Chinese) arrives as the same SDL text event, which
# WindowHostTest sends itself.
xdotool type --delay 20 "Vexlo apps"
wait_until "the typed text" said "text: Vexlo apps"
xdotool key BackSpace
wait_until "the backspace" said "text: Vexlo app"
xdotool key Return
wait_until "the return key" said "return"

# Two notches of the wheel down over the list, 40 points each.
xdotool mousemove --window "$window" 320 760 click 5 click 5
wait_until "the wheel" said "scrolled 80"

# SIGUSR1 saves the frame on the screen; once it is written, the window shows
# everything above.
kill -USR1 "$app"
wait_until "the saved frame" test -s "$work/shot.png"
xwd -silent -id "$window" >"$work/window.xwd" || fail "xwd could not read the window"

# An idle window sleeps until input arrives: its main thread wakes a few
# times in two seconds at most, where a window polling at 60 Hz wakes 120.
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$app/task/$app/status"; }
before=$(wakeups)
sleep 2
woke=$(($(wakeups) - before))
echo "the idle window woke $woke times in 2 s"
((woke < 20)) || fail "the idle window woke $woke times in 2 s"

# SIGTERM closes the window as the desktop's close button does: the loop
# stops and the frame is saved once more.
rm -f "$work/shot.png"
kill -TERM "$app"
wait_until "the window to close" said "closed"
wait "$app" || fail "window_demo failed"
app=""

"$check" "$work/shot.png" "$work/window.xwd"
