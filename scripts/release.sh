#!/usr/bin/env bash
# A release in build/release/: builds the release presets (both pickers signed before they are
# packed into the setup), signs TaggleanSetup.exe, verifies every signature, writes the winget
# manifest and validates it against Microsoft's schemas, then SHA256SUMS.
#   bash scripts/release.sh [--installer-url URL] [--timestamp-url URL] [--out DIR] [--from-build DIR]
# --from-build packs the setup of an existing 32-bit build instead of building (the tests use it).
# The certificate comes from the environment (scripts/sign.sh: TAGGLEAN_SIGN_PFX, a PKCS#12 file,
# and TAGGLEAN_SIGN_PASSWORD); without one, a throw-away self-signed certificate is made for this run.
set -euo pipefail

usage() { sed -n '5p' "$0" | sed 's/^# *//' >&2; exit 2; }
installer_url="" out=build/release from_build="" timestamp_url=${TAGGLEAN_TIMESTAMP_URL:-}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --installer-url) installer_url=$2 ;;
    --timestamp-url) timestamp_url=$2 ;;
    --out) out=$2 ;;
    --from-build) from_build=$2 ;;
    *) usage ;;
  esac
  shift 2
done
# Paths given relative to where the script was started, before it moves to the source tree.
out=$(realpath -m "$out")
# The output folder is emptied before it is written, so it must be new or hold a release alone.
if [ -e "$out" ]; then
  [ -d "$out" ] || { echo "release: $out is not a folder" >&2; exit 1; }
  others=$(find "$out" -mindepth 1 -maxdepth 1 ! -name TaggleanSetup.exe ! -name SHA256SUMS ! -name manifests)
  if [ -n "$others" ]; then
    echo "release: $out holds files that are not a release's ($(basename "$(head -n1 <<<"$others")") and" \
         "would be emptied; give a new or empty folder with --out" >&2
    exit 1
  fi
fi
[ -z "$from_build" ] || from_build=$(realpath -m "$from_build")
for name in TAGGLEAN_SIGN_PFX TAGGLEAN_SIGN_CAFILE; do
  [ -z "${!name:-}" ] || export "$name=$(realpath -m "${!name}")"
done
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export TAGGLEAN_TIMESTAMP_URL=$timestamp_url

work=$(mktemp -d)  # private (0700); holds a throw-away key while this run lasts
trap 'rm -rf "$work"' EXIT
if [ -z "${TAGGLEAN_SIGN_PFX:-}" ]; then
  echo "release: no certificate in TAGGLEAN_SIGN_PFX, so this run signs with a throw-away self-signed" \
       "certificate made for it alone (Windows does not trust it; its key is deleted at the end)"
  TAGGLEAN_SIGN_PASSWORD=$(openssl rand -hex 24)
  export TAGGLEAN_SIGN_PASSWORD
  openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -noenc -subj "/CN=Tagglean throw-away signing certificate" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout env:TAGGLEAN_SIGN_PASSWORD \
    -out "$work/throwaway.pfx"
  rm -f "$work/key.pem"
  export TAGGLEAN_SIGN_PFX=$work/throwaway.pfx TAGGLEAN_SIGN_CAFILE=$work/cert.pem
else
  echo "release: signing with the certificate in TAGGLEAN_SIGN_PFX"
fi
bash scripts/sign.sh check | sed 's/^/release: certificate /'

if [ -z "$from_build" ]; then
  bash scripts/bootstrap.sh
  for preset in release-win64 release-win32; do
    cmake --preset "$preset" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
  done
  if grep 'TaggleanSetup.exe is not built' "$work/configure.log" >&2; then
    exit 1
  fi
  # Packed again, so that both pickers carry this run's signature.
  rm -f build/release-win32/payload/Tagglean32.zip build/release-win32/payload/Tagglean64.zip
  cmake --build --preset release-win32
  build=build/release-win32
else
  build=$from_build
fi
version=$(cat "$build/generated/Version.txt")
[ -n "$installer_url" ] || installer_url="https://example.com/tagglean/$version/TaggleanSetup.exe"

rm -rf "$out"
mkdir -p "$out"
setup=$out/TaggleanSetup.exe
bash scripts/sign.sh sign "$build/TaggleanSetup.exe" "$setup"

# The pickers are checked as they travel: taken from the signed setup's own payload resources.
if grep -q '^TAGGLEAN_SIGN_PAYLOAD:BOOL=ON$' "$build/CMakeCache.txt"; then
  for payload in TAGGLEAN32 TAGGLEAN64; do
    python3 scripts/pe_resources.py extract "$setup" VARNODEN "$payload" "$work/$payload.zip"
    unzip -p "$work/$payload.zip" Tagglean.exe >"$work/$payload.exe"
    echo "release: Tagglean.exe in $payload:"
    bash scripts/sign.sh verify "$work/$payload.exe" |
      awk '/Subject:/ && !seen { print; seen = 1 } /^(Calculated message digest|Signature verification)/'
  done
else
  echo "release: $build packed its pickers unsigned (TAGGLEAN_SIGN_PAYLOAD is off); only the setup is signed"
fi
echo "release: $setup:"
bash scripts/sign.sh verify "$setup"

manifest=$(python3 scripts/winget_manifest.py --version "$version" --installer "$setup" \
           --installer-url "$installer_url" --out "$out")
python3 scripts/winget_validate.py "$manifest" --installer "$setup"
(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >"$work/SHA256SUMS")
mv "$work/SHA256SUMS" "$out/SHA256SUMS"

for file in "$manifest"/*.yaml "$out/SHA256SUMS"; do
  echo "---- $file"
  cat "$file"
done
echo "release: Tagglean $version in $out"
