#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Safe to run again: it only
# installs what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  mingw-w64-tools
  wine wine64 wine32:i386 libwine-dev
  xvfb xserver-xephyr xdotool x11-apps x11-utils openbox imagemagick
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libz-mingw-w64-dev zlib1g-dev zip unzip python3
  osslsigncode openssl python3-yaml python3-jsonschema
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "bootstrap: installed ${missing[*]}"
