#!/usr/bin/env bash
# Benchmarks of the portable core, optimized and without sanitizers. Not part of the tests.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
cmake --workflow --preset bench >/dev/null
for program in $(find build/bench -name '*_bench' -type f -perm -u+x | sort); do
  echo "==== $program ===="
  "$program" --benchmark_min_time=0.5
done
if [ -x build/win32/TaggleanSetup.exe ] || [ -f build/win32/TaggleanSetup.exe ]; then
  echo "==== TaggleanSetup.exe ===="
  python3 scripts/bench_setup.py
fi
