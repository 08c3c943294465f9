#!/usr/bin/env bash
# The search field, the desktop's clipboard and browser as a person uses them:
# runs vexlo in its window under Xvfb against a sample endpoint on loopback,
# types "pf", Left, "d" into the keyword field, copies it with Ctrl+A Ctrl+C
# and reads the X clipboard with xclip, pastes text put on the X clipboard
# with Ctrl+V, searches, opens the first hit, and checks that "复制链接" puts
# its link on the X clipboard and "Safari打开" starts the desktop's opener
# (an xdg-open first on PATH that records its arguments) with that link.
# Usage: vexlo-editing-test.sh VEXLO SAMPLE_ENDPOINT WINDOW_SHOT_CHECK
# Exits 77 (skipped) when Xvfb, xdotool, xwd, xprop or xclip is missing.
set -euo pipefail
vexlo=$1
sample_endpoint=$2
check=$3

source "$(dirname "$0")/xvfb-session.sh"
source "$(dirname "$0")/vexlo-session.sh"
require_tools vexlo-editing-test Xvfb xdotool xwd xprop xclip

begin_session vexlo-editing-test

clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }

# Clicks at screen points, whatever the window's scale.
click() {
  local width
  width=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  xdotool mousemove --window "$window" $(($1 * width / 320)) $(($2 * width / 320)) click 1
}

# Copies the field's whole text and waits until the X clipboard holds $1.
copy_field_expecting() {
  xdotool key ctrl+a ctrl+c
  wait_until "\"$1\" on the X clipboard" clipboard_is "$1"
}

start_endpoint

# The hit the window will show first, as the headless search prints it.
mkdir -p "$work/headless"
link=$(LC_ALL=C.UTF-8 VEXLO_HOME="$work/headless" VEXLO_SEARCH_HOST="$host" VEXLO_APPS_HOST="$host" \
  "$vexlo" search pdf </dev/null 2>"$work/headless.err" | head -n1 | cut -f2)
[[ "$link" == http* ]] || fail "the headless search gave no first link: $(cat "$work/headless.err")"

# The desktop's opener: records its arguments, one per line. First on PATH
# for everything started from here on, vexlo included.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened.partial" && mv "$work/opened.partial" "$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

start_xvfb
start_vexlo

# Type "pf", go Left, type "d" in the middle.
click 135 263
save_frame  # the field has the keyboard: text input is on
xdotool type --delay 20 "pf"
xdotool key Left
xdotool type --delay 20 "d"
copy_field_expecting "pdf"

# Text copied in another program pastes at the caret.
printf '电影' >"$work/clip.txt"
xclip -quiet -selection clipboard -i "$work/clip.txt" >/dev/null 2>&1 &
helper=$!
wait_until "xclip to own the X clipboard" clipboard_is "电影"
xdotool key End ctrl+v
copy_field_expecting "pdf电影"
stop "$helper"
helper=""
xdotool key End BackSpace BackSpace
copy_field_expecting "pdf"

# The search goes out with the edited keyword, and its rows show.
click 270 263
wait_until "the search for pdf" logged "&q=pdf&start=0"
# Only compared here: the window test takes this golden anew when asked to.
VEXLO_UPDATE_GOLDEN=0 match_golden vexlo-window-results "the result rows"

# The first hit's page, then its "分享资源" sheet. The page slides in and
# the sheet rises on the clock, so each try taps the bar button, lets the
# sheet settle and taps the entry.
click 160 180
share() {
  click 280 42
  save_frame
  sleep 0.6
  click "$1" 444
  save_frame
}
copied_link() { share 122 && clipboard_is "$link"; }
wait_until -t 30 "\"复制链接\" to put $link on the X clipboard" copied_link
opened_link() { share 46 && test -s "$work/opened"; }
wait_until -t 30 "\"Safari打开\" to start the opener" opened_link
[[ "$(cat "$work/opened")" == "$link" ]] || fail "the opener got \"$(cat "$work/opened")\", not \"$link\""
echo "vexlo-editing-test: the field edited, pasted and copied; the link reached the X clipboard and the opener"

close_vexlo
