# Shared by the scripts that run the vexlo executable under Xvfb (sourced
# after xvfb-session.sh, not run): a sample endpoint on loopback, vexlo in a
# temporary home searching it, saved frames and its system log. The sourcing
# script sets $vexlo and $sample_endpoint, then calls begin_session.

endpoint=""
# A process of the script's own (xclip holding the clipboard), stopped at exit
# with the others; empty when none runs.
helper=""

# Makes the scratch folder $work, stops vexlo, the endpoint, Xvfb and $helper
# and removes $work at exit, and defines fail(), which prints the reason as
# "NAME: ..." with vexlo's logs.
begin_session() {
  session_name=$1
  work=$(mktemp -d)
  xvfb=""
  app=""
  trap end_session EXIT
}

end_session() {
  stop "$helper"
  stop "$app"
  stop "$endpoint"
  stop "$xvfb"
  rm -rf "$work"
}

fail() {
  echo "$session_name: $*" >&2
  vexlo_logs
  exit 1
}

# Prints vexlo's output and system log; for fail().
vexlo_logs() {
  echo "--- vexlo's output:" >&2
  cat "$work/vexlo.log" >&2 2>/dev/null || true
  echo "--- vexlo's system log:" >&2
  cat "$work/home/Library/Logs/system.log" >&2 2>/dev/null || true
}

# Starts the sample endpoint; sets $endpoint and $host.
start_endpoint() {
  "$sample_endpoint" >"$work/endpoint.log" 2>&1 &
  endpoint=$!
  wait_until "the sample endpoint" grep -q '^listening on ' "$work/endpoint.log"
  host=$(sed -n 's/^listening on //p' "$work/endpoint.log" | head -n1)
}

# Starts vexlo on $DISPLAY against the endpoint, waits for its window
# ($window) and the banner's first ad, so the banner sits at the bottom
# before anything is compared (its later ads keep it there). Sets $app.
start_vexlo() {
  mkdir -p "$work/home"
  # Under the sanitizers, the desktop's libraries SDL loads and unloads
  # (D-Bus, the input method) leave leaks in modules no suppression can name;
  # our own code's leaks are checked by the unit tests, so this run checks
  # all but leaks.
  LC_ALL=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" VEXLO_HOME="$work/home" \
    VEXLO_SEARCH_HOST="$host" VEXLO_APPS_HOST="$host" VEXLO_WINDOW_SHOT="$work/shot.png" \
    "$vexlo" >"$work/vexlo.log" 2>&1 &
  app=$!
  # The start is slower under the sanitizers.
  wait_until -t 30 "the window titled Vexlo" find_window
  wait_until -t 15 "the banner's ad" logged "广告接收成功回调"
}

# Whether vexlo's system log has a line containing $1.
logged() { grep -qF -- "$1" "$work/home/Library/Logs/system.log" 2>/dev/null; }

# SIGUSR1 saves the frame on the screen; once it is written, the frames
# before it have handled every event the window had received. Waits at most
# $1 seconds (10 when not given); the window's pixels go to window.xwd.
save_frame() {
  rm -f "$work/shot.png"
  kill -USR1 "$app"
  wait_until -t "${1:-10}" "the saved frame" test -s "$work/shot.png"
  xwd -silent -id "$window" >"$work/window.xwd" || fail "xwd could not read the window"
}

# Types $1 into the home page's keyword field and taps "搜索". Window pixels
# are points times $2 (the window's scale, 2 when not given): the field's
# middle is at (135, 263) points, the button's at (270, 263).
search_for() {
  local scale=${2:-2}
  xdotool mousemove --window "$window" $((135 * scale)) $((263 * scale)) click 1
  save_frame  # the field has the keyboard: text input is on
  xdotool type --delay 20 "$1"
  xdotool mousemove --window "$window" $((270 * scale)) $((263 * scale)) click 1
}

# Saves frames (SIGUSR1) until one matches tests/golden/$1.png, both as saved
# and as the X server holds it, for at most 30 s in all, which the steps
# before leave inside ctest's 120 s; $2 names what the golden shows. With
# VEXLO_UPDATE_GOLDEN=1 the reference is taken once three frames in a row,
# half a second apart, are the same, within the same 30 s, and the script
# fails: a new reference is looked at before it is committed. Needs $check.
match_golden() {
  local golden=$1 what=$2 deadline=$((SECONDS + 30)) same=0
  # What is left of the 30 s, at least 1.
  left() { echo $((deadline > SECONDS ? deadline - SECONDS : 1)); }
  if [[ "${VEXLO_UPDATE_GOLDEN:-}" == 1 ]]; then
    save_frame "$(left)"
    while ((same < 2)); do
      ((SECONDS < deadline)) || fail "the frames did not settle within 30 s"
      cp "$work/shot.png" "$work/previous.png"
      sleep 0.5
      save_frame "$(left)"
      if cmp -s "$work/shot.png" "$work/previous.png"; then same=$((same + 1)); else same=0; fi
    done
    "$check" "$work/shot.png" "$work/window.xwd" "$golden" || true
    exit 1
  fi
  while :; do
    save_frame "$(left)"
    if "$check" "$work/shot.png" "$work/window.xwd" "$golden" 2>"$work/check.log"; then
      cat "$work/check.log"
      return 0
    fi
    ((SECONDS < deadline)) || break
    sleep 0.25
  done
  cat "$work/check.log" >&2
  fail "the window did not show $what of the golden within 30 s"
}

# Closes the window with SIGTERM, as the desktop's close button does, and
# expects vexlo to end well.
close_vexlo() {
  kill -TERM "$app"
  local status=0
  wait "$app" || status=$?
  app=""
  ((status == 0)) || fail "vexlo ended with status $status"
}
