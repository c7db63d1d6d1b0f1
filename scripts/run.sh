#!/usr/bin/env bash
# The main job: builds every product.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
for preset in win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
echo "Products:"
ls -l build/win64/*.exe build/win32/*.exe 2>/dev/null || true
