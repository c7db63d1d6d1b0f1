#!/usr/bin/env bash
# The main job: builds every product, then the whole story under Wine on a virtual screen: the setup
# window, a silent install, the installed picker's picks, the uninstall (screenshots in build/demo/).
# Everything the demo starts ends with it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/bootstrap.sh
for preset in win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
echo "Products:"
ls -l build/win64/Tagglean.exe build/win32/Tagglean.exe build/win32/TaggleanSetup.exe
trap 'TAGGLEAN_WINEPREFIX=$PWD/build/wineprefix-setup scripts/wine-run.sh --stop' EXIT
python3 scripts/demo.py
