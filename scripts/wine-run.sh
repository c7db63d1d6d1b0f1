#!/usr/bin/env bash
# Runs a Windows program the project's way: a private Wine prefix under build/ (created once),
# no Wine debug output, the project's own Xvfb display with a window manager, and a bounded run time.
#   wine-run.sh program.exe [args...]   run it; the exit code is the program's
#   wine-run.sh --env                   print the environment to use for wine, xdotool and friends
#   wine-run.sh --stop                  end every program in the prefix and the display
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${TAGGLEAN_WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries, and no debugger that waits on a crash.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"}
display_number=${TAGGLEAN_DISPLAY_NUMBER:-$((40 + $(printf %s "$root" | cksum | cut -d' ' -f1) % 50))}
export DISPLAY=:$display_number
lock=$root/build/.wine-run.lock
mkdir -p "$root/build"

display_alive() { xdotool getdisplaygeometry >/dev/null 2>&1; }
# A window manager has announced itself on the root window (EWMH).
manager_alive() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Openbox, as on a user's desktop: without a manager Wine waits 2 s on every hide or destroy of a
# visible window, and there are no title bars or focus rules to test against.
ensure_manager() {
  manager_alive && return
  setsid openbox --sm-disable --config-file "$root/scripts/openbox-rc.xml" \
    >/dev/null 2>&1 </dev/null 9>&- &
  for _ in $(seq 100); do manager_alive && return; sleep 0.1; done
  echo "wine-run: openbox did not start on :$display_number" >&2
  exit 125
}

ensure_display() {
  if ! display_alive; then
    rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
    setsid Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 </dev/null 9>&- &
    for _ in $(seq 100); do display_alive && break; sleep 0.1; done
    display_alive || { echo "wine-run: Xvfb did not start on :$display_number" >&2; exit 125; }
  fi
  ensure_manager
}

ensure_prefix() {
  [ -f "$WINEPREFIX/.tagglean-ready" ] && return
  # The lock must not be inherited: Xvfb and wineserver outlive this script.
  wineboot -i >/dev/null 2>&1 9>&- || true
  wineserver -w 9>&-
  touch "$WINEPREFIX/.tagglean-ready"
}

case "${1:-}" in
  --env)
    printf 'export WINEPREFIX=%q WINEDEBUG=%q WINEDLLOVERRIDES=%q DISPLAY=%q\n' \
      "$WINEPREFIX" "$WINEDEBUG" "$WINEDLLOVERRIDES" "$DISPLAY"
    exit 0 ;;
  --stop)
    wineserver -k 2>/dev/null || true
    pkill -f "openbox --sm-disable --config-file $root/scripts/openbox-rc.xml" 2>/dev/null || true
    pkill -f "Xvfb :$display_number( |$)" 2>/dev/null || true
    exit 0 ;;
  "")
    echo "usage: wine-run.sh program.exe [args...] | --env | --stop" >&2
    exit 2 ;;
esac

# The wine server and Wine's own background programs (services, devices, the desktop) inherit
# the output of the program that happened to start them, and whoever reads that output (ctest, a
# test's pipe) then waits for them to end instead of the program. So they are started here,
# apart and under the lock, and linger 30 s after the last program; when a server runs already
# this does nothing.
ensure_server() {
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    timeout 120 wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
}

(
  flock 9
  ensure_display
  ensure_prefix
  ensure_server
) 9>"$lock"

exec timeout --kill-after=5 "${TAGGLEAN_RUN_SECONDS:-300}" wine "$@"
