#!/usr/bin/env bash
# Every test: the portable core natively (sanitizers, fuzzers, ThreadSanitizer), then the 64-bit
# and 32-bit Windows builds under Wine, each build's tests on a display and prefix of their own.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh

display=$(scripts/wine-run.sh --env | sed -n 's/.*DISPLAY=:\([0-9]*\).*/\1/p')
# Runs a command with the display and prefix of one Windows build's tests. The 64-bit ones get a
# display number the runner never picks by itself (40 to 89), clear of the two-monitor displays it
# adds 100 and 150 to for each.
with_wine_of() {
  local preset=$1
  shift
  if [ "$preset" = win64 ]; then
    TAGGLEAN_DISPLAY_NUMBER=$((display + 200)) TAGGLEAN_WINEPREFIX=$PWD/build/wineprefix64 "$@"
  else
    TAGGLEAN_DISPLAY_NUMBER=$display TAGGLEAN_WINEPREFIX=$PWD/build/wineprefix "$@"
  fi
}
stop_wine() {
  with_wine_of win64 scripts/wine-run.sh --stop
  with_wine_of win32 scripts/wine-run.sh --stop
  TAGGLEAN_WINEPREFIX=$PWD/build/wineprefix-setup scripts/wine-run.sh --stop
}
trap stop_wine EXIT

for preset in native tsan; do
  echo "==== $preset ===="
  cmake --workflow --preset "$preset"
done
for preset in win64 win32; do
  echo "==== $preset: build ===="
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done

# One build's Wine tests at a time: side by side, the two loads made the in-context 1 s time-out and
# the capture's repaint miss on this 2-core machine.
# A failed test runs once more, and says so: a few end-to-end tests still miss the sample
# application's in-context answer (1 s) now and then under Wine; a fault fails both runs.
for preset in win64 win32; do
  echo "==== $preset: tests ===="
  if ! with_wine_of "$preset" ctest --preset "$preset"; then
    echo "==== $preset: the failed tests once more ===="
    with_wine_of "$preset" ctest --preset "$preset" --rerun-failed
  fi
done
