#!/usr/bin/env bash
# Every test: the portable core natively (sanitizers, fuzzers, ThreadSanitizer), then the 64-bit
# and 32-bit Windows builds under Wine. Stops at the first red preset.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
trap 'scripts/wine-run.sh --stop' EXIT
for preset in native tsan win64 win32; do
  echo "==== $preset ===="
  cmake --workflow --preset "$preset"
done
