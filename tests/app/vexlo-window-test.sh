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
require_tools vexlo-window-test Xvfb xdotool xwd xprop

work=$(mktemp -d)
xvfb=""
endpoint=""
app=""
cleanup() {
  stop "$app"
  stop "$endpoint"
  stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "vexlo-window-test: $*" >&2
  echo "--- vexlo's output:" >&2
  cat "$work/vexlo.log" >&2 2>/dev/null || true
  echo "--- vexlo's system log:" >&2
  cat "$work/home/Library/Logs/system.log" >&2 2>/dev/null || true
  exit 1
}

# SIGUSR1 saves the frame on the screen; once it is written, the frames
# before it have handled every event the window had received. Waits at most
# $1 seconds (10 when not given).
save_frame() {
  rm -f "$work/shot.png"
  kill -USR1 "$app"
  wait_until -t "${1:-10}" "the saved frame" test -s "$work/shot.png"
  xwd -silent -id "$window" >"$work/window.xwd" || fail "xwd could not read the window"
}

logged() { grep -qF -- "$1" "$work/home/Library/Logs/system.log" 2>/dev/null; }

"$sample_endpoint" >"$work/endpoint.log" 2>&1 &
endpoint=$!
wait_until "the sample endpoint" grep -q '^listening on ' "$work/endpoint.log"
host=$(sed -n 's/^listening on //p' "$work/endpoint.log" | head -n1)

start_xvfb

mkdir -p "$work/home"
# Under the sanitizers, the desktop's libraries SDL loads and unloads (D-Bus,
# the input method) leave leaks in modules no suppression can name; our own
# code's leaks are checked by the unit tests, so this run checks all but leaks.
LC_ALL=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" VEXLO_HOME="$work/home" VEXLO_SEARCH_HOST="$host" VEXLO_APPS_HOST="$host" \
  VEXLO_WINDOW_SHOT="$work/shot.png" "$vexlo" >"$work/vexlo.log" 2>&1 &
app=$!
# The start is slower under the sanitizers.
wait_until -t 30 "the window titled Vexlo" find_window
# The start-up's banner has its ad and sits at the bottom before anything is
# compared (its later ads keep it there).
wait_until -t 15 "the banner's ad" logged "广告接收成功回调"

# Window pixels are points times 2 at 320 x 568: the field's middle is at
# (135, 263) points, the button's at (270, 263).
xdotool mousemove --window "$window" 270 526 click 1
save_frame  # the field has the keyboard: text input is on
xdotool type --delay 20 "pdf"
xdotool mousemove --window "$window" 540 526 click 1

# The reply's arrival and the refresh header's closing take their own time:
# frames are saved (SIGUSR1) until one matches, for at most 30 s in all, which
# the steps before leave inside ctest's 120 s. With VEXLO_UPDATE_GOLDEN=1 the
# reference is taken once three frames in a row, half a second apart, are the
# same, within the same 30 s.
deadline=$((SECONDS + 30))
# What is left of the 30 s, at least 1.
left() { echo $((deadline > SECONDS ? deadline - SECONDS : 1)); }
if [[ "${VEXLO_UPDATE_GOLDEN:-}" == 1 ]]; then
  same=0
  save_frame "$(left)"
  while ((same < 2)); do
    ((SECONDS < deadline)) || fail "the frames did not settle within 30 s"
    cp "$work/shot.png" "$work/previous.png"
    sleep 0.5
    save_frame "$(left)"
    if cmp -s "$work/shot.png" "$work/previous.png"; then same=$((same + 1)); else same=0; fi
  done
  "$check" "$work/shot.png" "$work/window.xwd" "$golden" || true
  exit 1  # a new reference is looked at before it is committed
fi
while :; do
  save_frame "$(left)"
  if "$check" "$work/shot.png" "$work/window.xwd" "$golden" 2>"$work/check.log"; then
    cat "$work/check.log"
    # SIGTERM closes the window as the desktop's close button does.
    kill -TERM "$app"
    status=0
    wait "$app" || status=$?
    app=""
    ((status == 0)) || fail "vexlo ended with status $status"
    exit 0
  fi
  ((SECONDS < deadline)) || break
  sleep 0.25
done
cat "$work/check.log" >&2
fail "the window did not show the result rows of the golden within 30 s"
