# Shared by the window scripts (sourced, not run): the tools they need, a
# private X server, bounded waits and the window of a process. The sourcing
# script defines fail() and sets $work and $app (the process whose window it
# drives, or empty).

# Exits 77 (skipped) when a tool is missing. Usage: require_tools NAME TOOL...
require_tools() {
  local name=$1
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$name: $tool is missing (scripts/install-deps installs it); skipped"
      exit 77
    fi
  done
}

# Ends a process started here whatever its exit status, so none is left
# holding the test's output.
stop() { [[ -z "$1" ]] || { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; } || true; }

# Polls every 20 ms until the command succeeds, for at most SECONDS (10 when
# -t is not given; whole seconds of the shell's clock, so the last one may be
# short); fails early when $app has ended meanwhile.
# Usage: wait_until [-t SECONDS] WHAT COMMAND...
wait_until() {
  local seconds=10
  if [[ "$1" == -t ]]; then
    seconds=$2
    shift 2
  fi
  local what=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [[ -z "${app:-}" ]] || kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for $what"
    ((SECONDS < deadline)) || fail "gave up waiting for $what after $seconds s"
    sleep 0.02
  done
}

# Xvfb picks a free display itself and writes its number once it listens;
# sets $xvfb and exports DISPLAY. The screen is $1 (WIDTHxHEIGHT, 800x1300
# when not given). -noreset: by default the server resets when its last
# client leaves, and a client connecting meanwhile (the program, while a
# window lookup has just disconnected) is refused.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-800x1300}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  wait_until -t 15 "Xvfb" test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# $app's visible window titled Vexlo into $window. Found by its process
# (xdotool cannot read a UTF-8 title) and polled rather than --sync, which
# gives up when a window it looks at goes away meanwhile; a window that goes
# away between the lookup and the title's reading is looked up again.
find_window() {
  window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1)
  [[ -n "$window" ]] && xprop -id "$window" _NET_WM_NAME 2>/dev/null | grep -qF '= "Vexlo"'
}
