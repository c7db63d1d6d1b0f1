#!/usr/bin/env bash
# Measures the 64-bit picker under Wine beside floor programs and prints one table (see README).
# Not part of the tests. Arguments go to measure.py: [--picks N] [--idle-seconds S] [--soak N]
# [--counted-steps N].
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
cmake --preset win64 >/dev/null
cmake --build build/win64 --target Tagglean SampleApp DesktopStandIn WindowTool ProcessCounters PickDriver \
  FloorPick FloorFrame FloorTray FloorFrameRead FloorPickWalk FloorTrayThreads FloorReveal \
  TaggleanCounted FloorPickCounted FloorFrameCounted FloorFrameReadCounted FloorPickWalkCounted PickProfile >/dev/null
exec python3 scripts/measure.py "$@"
