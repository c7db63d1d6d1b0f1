#!/usr/bin/env bash
# Every test: the portable core natively (sanitizers, fuzzers, ThreadSanitizer), then the 64-bit
# and 32-bit Windows builds under Wine.
# The Wine tests mostly wait for Wine and the display, and a starved one misses the in-context
# application's answer (1 s); the builds want both cores. So the 64-bit build comes first, then
# its tests run while the 32-bit build, and after it the native ones, take the processor only
# where the tests leave it. The 32-bit tests follow the 64-bit ones (side by side, the two suites
# made the 1 s time-out miss). Within a suite each test that uses the desktop has one of the
# build's desktops alone (cmake/desktops.json).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh

display=$(scripts/wine-run.sh --env | sed -n 's/.*DISPLAY=:\([0-9]*\).*/\1/p')
# Runs a command with the display and prefix of one Windows build's tests. The 64-bit ones get a
# display number the runner never picks by itself (40 to 89), clear of the two-monitor displays it
# adds 100 and 150 to, and of the further desktops it adds 1000 to.
with_wine_of() {
  local preset=$1
  shift
  if [ "$preset" = win64 ]; then
    TAGGLEAN_DISPLAY_NUMBER=$((display + 200)) TAGGLEAN_WINEPREFIX=$PWD/build/wineprefix64 "$@"
  else
    TAGGLEAN_DISPLAY_NUMBER=$display TAGGLEAN_WINEPREFIX=$PWD/build/wineprefix "$@"
  fi
}
desktops=$(python3 -c 'import json; print(len(json.load(open("cmake/desktops.json"))["local"][0]["desktops"]))')
stop_wine() {
  local preset desktop
  for preset in win64 win32; do
    for ((desktop = 0; desktop < desktops; desktop++)); do
      CTEST_RESOURCE_GROUP_0_DESKTOPS=id:$desktop with_wine_of "$preset" scripts/wine-run.sh --stop
    done
  done
}
logs=build/test-logs
mkdir -p "$logs"
rm -f "$logs"/*.log
testers=()
finish() {
  local pid
  for pid in "${testers[@]+"${testers[@]}"}"; do kill -- "-$pid" 2>/dev/null || true; done
  [ "${#testers[@]}" = 0 ] || tail -n 40 "$logs"/*.log 2>/dev/null || true
  stop_wine
}
trap finish EXIT
# The builds and tests run in sessions of their own, out of the terminal's reach: an interrupt
# ends the script, and the script ends them.
trap 'exit 130' INT
trap 'exit 143' TERM HUP
# ended pid: a process group that ended by itself is no longer ended with the script.
ended() {
  local pid left=()
  for pid in "${testers[@]+"${testers[@]}"}"; do [ "$pid" = "$1" ] || left+=("$pid"); done
  testers=("${left[@]+"${left[@]}"}")
}

# lowest command...: runs the command at the lowest priority. The kernel shares the processor
# between sessions (autogroups) before it looks at nice values, and the Wine tests run in a
# session of their own, so the command gets a session of its own, niced as a whole.
lowered='
  if [ -e /proc/self/autogroup ] && ! echo 19 >/proc/self/autogroup; then
    echo "test: this session could not be niced; its builds take the processor from the Wine tests" >&2
  fi
  exec nice -n 19 "$@"'
# In a process group of its own (ended with the script), waited for.
lowest() {
  local pid status=0
  setsid bash -c "$lowered" lowest "$@" </dev/null &
  pid=$!
  testers+=("$pid")
  wait "$pid" || status=$?
  ended "$pid"
  return "$status"
}
# lowest_in_background log command...: the same in the background, into log, its pid in $!.
lowest_in_background() {
  local log=$1
  shift
  setsid bash -c "$lowered" lowest "$@" >"$log" 2>&1 </dev/null &
  testers+=("$!")
}

# One build's Wine tests, into its log, in a process group of its own (ended with the script). A
# failed test runs once more, and says so: a few end-to-end tests still miss the sample
# application's in-context answer (1 s) now and then under Wine; a fault fails both runs.
export display
export -f with_wine_of
start_wine_tests() {
  setsid bash -c '
    with_wine_of "$1" ctest --preset "$1" && exit 0
    echo "==== $1: the failed tests once more ===="
    with_wine_of "$1" ctest --preset "$1" --rerun-failed
  ' wine-tests "$1" >"$logs/$1.log" 2>&1 </dev/null &
  wine_tests=$!
  testers+=("$!")
}

# end_wine_tests preset: waits for its tests and prints their log.
end_wine_tests() {
  local status=0
  wait "$wine_tests" || status=$?
  ended "$wine_tests"
  section "$1: tests"
  cat "$logs/$1.log"
  if [ "$status" = 0 ] && grep -q '^==== .*: the failed tests once more ====$' "$logs/$1.log"; then
    echo "==== $1: passed only when run again: $(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*)$/\1/p' "$logs/$1.log" | sort -u | xargs) ===="
  fi
  return "$status"
}

# Prints a section's heading with the seconds since the run began, to show where the time goes.
section() { echo "==== $* (at ${SECONDS} s) ===="; }

status=0
section "win64: build"
cmake --preset win64
cmake --build --preset win64
start_wine_tests win64

section "win32: build, at the lowest priority beside the 64-bit tests"
lowest cmake --preset win32
lowest cmake --build --preset win32
section "win32: built; native and tsan go on building and testing at the lowest priority"
lowest_in_background "$logs/native.log" bash -c '
  status=0
  cmake --workflow --preset native || status=1
  cmake --workflow --preset tsan || status=1
  exit "$status"'
native=$!
end_wine_tests win64 || status=1
start_wine_tests win32
end_wine_tests win32 || status=1
wait "$native" || status=1
ended "$native"
section "native and tsan"
cat "$logs/native.log"
section "end"
exit "$status"
