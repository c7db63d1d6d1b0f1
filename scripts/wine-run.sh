#!/usr/bin/env bash
# Runs a Windows program the project's way: a private Wine prefix under build/ (created once),
# no Wine debug output, the project's own Xvfb display with a window manager, and a bounded run time.
#   wine-run.sh program.exe [args...]   run it; the exit code is the program's
#   wine-run.sh --env                   print the environment to use for wine, xdotool and friends
#   wine-run.sh --stop                  end every program in the prefix and the display (and in
#                                       the screens' and the setup tests' prefixes beside it)
# TAGGLEAN_SCREEN picks the screen that Wine shows the program, each in a prefix of its own
# (created once), so the other screens' tests are unaffected:
#   (unset)        the project's display: one monitor of 1280x1024 at 96 dpi
#   two-monitors   two monitors of 1280x1024 at 96 dpi side by side, at (0,0) and (1280,0): a
#                  Xephyr display with two screens joined by Xinerama, which Wine reads as two
#                  monitors when told not to use XRandR
#   scaled-144     the project's display at 144 dpi (150 %), through the prefix's LogPixels
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
base_prefix=${TAGGLEAN_WINEPREFIX:-$root/build/wineprefix}
# A trailing slash would put the screens' prefixes and the lock inside this prefix.
base_prefix=${base_prefix%/}
# Every prefix of the tree is a copy of one made once with wineboot: a copy takes 6 s where a
# wineboot takes 40 s of the processor, and a test run makes about ten prefixes. Both widths'
# prefixes are alike (64-bit prefixes, which run 32-bit programs too), so they share it.
# TAGGLEAN_WINE_TEMPLATE: the template of another tree.
template=${TAGGLEAN_WINE_TEMPLATE:-$root/build/wineprefix-template}
# CTest hands each test that needs a desktop one of its build's desktops (cmake/desktops.json),
# as "id:N,slots:1": desktop N > 0 is a display and prefix of its own, so such tests run side by
# side. Desktop 0 is the display and prefix of everything else.
desktop=${CTEST_RESOURCE_GROUP_0_DESKTOPS:-id:0}
desktop=${desktop#id:}
desktop=${desktop%%,*}
case "$desktop" in
  0) ;;
  [1-9]) base_prefix=$base_prefix-desktop$desktop ;;
  *) echo "wine-run: unknown desktop '$desktop'" >&2; exit 2 ;;
esac
screen=${TAGGLEAN_SCREEN:-}
case "$screen" in
  "") export WINEPREFIX=$base_prefix ;;
  two-monitors|scaled-144) export WINEPREFIX=$base_prefix-$screen ;;
  *) echo "wine-run: unknown TAGGLEAN_SCREEN '$screen' (two-monitors or scaled-144)" >&2; exit 2 ;;
esac
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries, and no debugger that waits on a crash.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"}
display_number=${TAGGLEAN_DISPLAY_NUMBER:-$((40 + $(printf %s "$root" | cksum | cut -d' ' -f1) % 50))}
display_number=$((display_number + 1000 * desktop))
# The nested display of two monitors, and the bare display that holds its two windows.
nested_number=$((display_number + 100))
nested_host_number=$((display_number + 150))
export DISPLAY=:$display_number
[ "$screen" = two-monitors ] && export DISPLAY=:$nested_number
mkdir -p "$root/build" "$(dirname "$WINEPREFIX")"

# Each takes the display's number.
display_alive() { DISPLAY=:$1 xdotool getdisplaygeometry >/dev/null 2>&1; }
# A window manager has announced itself on the root window (EWMH) and its check window still
# exists: a manager that was killed leaves the root's property behind while other clients stay.
manager_alive() {
  local check
  check=$(DISPLAY=:$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$check" ] && DISPLAY=:$1 xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}

# start_display number program args...: starts an X server for the number unless one answers there.
# The servers run with -noreset: a server resets when its last client leaves, and a client that
# connects meanwhile (the manager, right after the check's xdotool) finds no display.
start_display() {
  local number=$1
  shift
  display_alive "$number" && return
  rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  setsid "$@" >/dev/null 2>&1 </dev/null 9>&- &
  for _ in $(seq 100); do display_alive "$number" && return; sleep 0.1; done
  echo "wine-run: $1 did not start on :$number" >&2
  exit 125
}

# Openbox, as on a user's desktop: without a manager Wine waits 2 s on every hide or destroy of a
# visible window, and there are no title bars or focus rules to test against.
ensure_manager() {
  manager_alive "$1" && return
  DISPLAY=:$1 setsid openbox --sm-disable --config-file "$root/scripts/openbox-rc.xml" \
    >/dev/null 2>&1 </dev/null 9>&- &
  for _ in $(seq 100); do manager_alive "$1" && return; sleep 0.1; done
  echo "wine-run: openbox did not start on :$1" >&2
  exit 125
}

ensure_display() {
  start_display "$display_number" Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp -noreset
  ensure_manager "$display_number"
  [ "$screen" = two-monitors ] || return 0
  # Xephyr's two windows lie side by side, as its screens do, on a display without a window manager
  # that would move them: the pointer then goes where the nested display puts it. The screens are
  # of one size, since once the pointer has been over a window Xephyr keeps it inside the size of
  # one screen (a smaller second screen would fence off part of the first). -origin places the
  # screen that follows it.
  start_display "$nested_host_number" Xvfb ":$nested_host_number" -screen 0 2560x1024x24 -nolisten tcp -noreset
  DISPLAY=:$nested_host_number start_display "$nested_number" Xephyr ":$nested_number" \
    -screen 1280x1024+0+0 -origin 1280,0 -screen 1280x1024+1280+0 +xinerama -nolisten tcp -noreset
  # No window manager here: openbox sometimes placed the editor window at (0,0) over the position
  # the picker gave it, and moved the sample window back onto one monitor.
}

# The template: made under a lock of its own, since the first programs of several desktops may
# want it at once, and never run in, so that it is never copied while a server writes it.
# boot_prefix prefix: makes or updates the prefix with wineboot. The locks must not be inherited:
# Xvfb and wineserver outlive this script. Bounded, and a prefix whose creation was cut short is
# not marked ready.
boot_prefix() {
  local status=0
  WINEPREFIX=$1 timeout 300 wineboot -i >/dev/null 2>&1 8>&- 9>&- || status=$?
  if [ "$status" = 124 ]; then
    echo "wine-run: wineboot did not finish within 300 s in $1" >&2
    exit 125
  elif [ "$status" -gt 124 ]; then
    # Killed, or not run at all: what it made is no prefix.
    echo "wine-run: wineboot was cut short ($status) in $1" >&2
    exit 125
  fi
}

ensure_template() {
  [ -f "$template/.tagglean-ready" ] && return
  boot_prefix "$template"
  WINEPREFIX=$template wineserver -k 8>&- 9>&- || true
  WINEPREFIX=$template wineserver -w 8>&- 9>&-
  touch "$template/.tagglean-ready"
}

ensure_prefix() {
  [ -f "$WINEPREFIX/.tagglean-ready" ] && return
  if [ -e "$WINEPREFIX" ]; then
    # A prefix this runner did not copy (another tool's, or one from before templates): brought
    # up to date where it is, never replaced.
    boot_prefix "$WINEPREFIX"
  else
    (
      flock -w 400 8 || { echo "wine-run: $template stayed locked for 400 s" >&2; exit 125; }
      ensure_template
    ) 8>"$template.lock" || exit 125
    # Copied beside it and then moved, so that a copy cut short is never taken for a prefix.
    rm -rf "$WINEPREFIX.copying"
    cp -a "$template" "$WINEPREFIX.copying"
    rm -f "$WINEPREFIX.copying/.tagglean-ready"
    mv "$WINEPREFIX.copying" "$WINEPREFIX"
  fi
  case "$screen" in
    # Wine reads XRandR first, which gives one monitor for Xinerama's two.
    two-monitors) wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1 9>&- ;;
    scaled-144) wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 9>&- ;;
  esac
  # Ended, not waited for: the settings above take effect in the next server's programs.
  wineserver -k 9>&- || true
  wineserver -w 9>&-
  touch "$WINEPREFIX/.tagglean-ready"
}

case "${1:-}" in
  --env)
    printf 'export WINEPREFIX=%q WINEDEBUG=%q WINEDLLOVERRIDES=%q DISPLAY=%q TAGGLEAN_WINE_TEMPLATE=%q\n' \
      "$WINEPREFIX" "$WINEDEBUG" "$WINEDLLOVERRIDES" "$DISPLAY" "$template"
    exit 0 ;;
  --stop)
    # Not the template: nothing runs in it, and a wineboot that makes it must not be cut short.
    for prefix in "$base_prefix" "$base_prefix-two-monitors" "$base_prefix-scaled-144" "$base_prefix-setup"; do
      [ -d "$prefix" ] && { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
    done
    # Openbox ends with its display; only this display's managers are asked to end first.
    for number in "$nested_number" "$display_number"; do
      ! display_alive "$number" || DISPLAY=:$number timeout 5 openbox --exit 2>/dev/null || true
    done
    pkill -f "Xephyr :$nested_number( |$)" 2>/dev/null || true
    pkill -f "Xvfb :$nested_host_number( |$)" 2>/dev/null || true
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

# A lock for the display and one for the prefix, not one for the whole tree: the 64-bit and
# 32-bit tests run side by side, each on a display and prefix of its own, and a prefix created or
# a server started for one must not hold up every program start of the other. The wait is
# bounded beyond the longest a holder's steps may take (a prefix's wineboot, 300 s).
lock_or_fail() {
  flock -w 400 9 || { echo "wine-run: $1 stayed locked for 400 s" >&2; exit 125; }
}
(
  lock_or_fail "display :$display_number"
  ensure_display
) 9>"$root/build/.wine-run-display-$display_number.lock"
(
  lock_or_fail "prefix $WINEPREFIX"
  ensure_prefix
  ensure_server
) 9>"$WINEPREFIX.lock"

exec timeout --kill-after=5 "${TAGGLEAN_RUN_SECONDS:-300}" wine "$@"
