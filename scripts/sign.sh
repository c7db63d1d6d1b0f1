#!/usr/bin/env bash
# Authenticode for one Windows program, with osslsigncode and SHA-256 digests:
#   scripts/sign.sh sign <in.exe> <out.exe>    signs a copy
#   scripts/sign.sh verify <file.exe>          checks its signature and that our certificate made it
#   scripts/sign.sh check                      opens the certificate and prints its subject
# The certificate comes from the environment, never from a command line:
#   TAGGLEAN_SIGN_PFX        the PKCS#12 file with the certificate and its key
#   TAGGLEAN_SIGN_PASSWORD   its password (handed to the tools through a pipe or their environment)
#   TAGGLEAN_SIGN_CAFILE     trusted certificates to verify against (default: the system's)
#   TAGGLEAN_TIMESTAMP_URL   an RFC 3161 time-stamp server (default: none)
set -euo pipefail

fail() { echo "sign.sh: $*" >&2; exit 1; }
[ -n "${TAGGLEAN_SIGN_PFX:-}" ] || fail "TAGGLEAN_SIGN_PFX is not set (scripts/release.sh sets it up)"
[ -r "$TAGGLEAN_SIGN_PFX" ] || fail "cannot read the certificate file named by TAGGLEAN_SIGN_PFX"
[ -n "${TAGGLEAN_SIGN_PASSWORD+set}" ] || fail "TAGGLEAN_SIGN_PASSWORD is not set"
export TAGGLEAN_SIGN_PASSWORD

# The signing certificate (PEM). Files exported by older Windows tools use ciphers that OpenSSL 3
# reads only with -legacy.
certificate() {
  openssl pkcs12 -in "$TAGGLEAN_SIGN_PFX" -passin env:TAGGLEAN_SIGN_PASSWORD -nokeys -clcerts 2>/dev/null ||
    openssl pkcs12 -legacy -in "$TAGGLEAN_SIGN_PFX" -passin env:TAGGLEAN_SIGN_PASSWORD -nokeys -clcerts 2>/dev/null
}

# SHA-256 of the signing certificate (DER), so verification proves our certificate signed.
leaf_hash() {
  local pem
  pem=$(certificate) || return 1
  printf '%s\n' "$pem" | openssl x509 -outform DER | sha256sum | cut -d' ' -f1
}

case "${1:-}" in
  sign)
    [ $# -eq 3 ] || fail "usage: sign.sh sign <in> <out>"
    args=(sign -pkcs12 "$TAGGLEAN_SIGN_PFX" -h sha256 -n Tagglean -i https://varnoden.com)
    # The password goes through a pipe from a shell builtin: it never appears in a process's arguments.
    # (osslsigncode takes no empty password from a file; without one it opens the file unprotected.)
    [ -z "$TAGGLEAN_SIGN_PASSWORD" ] || args+=(-readpass /dev/stdin)
    [ -z "${TAGGLEAN_TIMESTAMP_URL:-}" ] || args+=(-ts "$TAGGLEAN_TIMESTAMP_URL")
    rm -f "$3"
    if ! printf '%s' "$TAGGLEAN_SIGN_PASSWORD" | osslsigncode "${args[@]}" -in "$2" -out "$3" >/dev/null; then
      rm -f "$3"
      fail "could not sign $2"
    fi
    ;;
  verify)
    [ $# -eq 2 ] || fail "usage: sign.sh verify <file>"
    hash=$(leaf_hash) || fail "cannot read the certificate in TAGGLEAN_SIGN_PFX"
    args=(verify -in "$2" -require-leaf-hash "sha256:$hash")
    [ -z "${TAGGLEAN_SIGN_CAFILE:-}" ] || args+=(-CAfile "$TAGGLEAN_SIGN_CAFILE")
    osslsigncode "${args[@]}" || fail "the signature of $2 does not verify"
    ;;
  check)
    pem=$(certificate) || fail "cannot open the certificate in TAGGLEAN_SIGN_PFX with TAGGLEAN_SIGN_PASSWORD"
    printf '%s\n' "$pem" | openssl x509 -noout -subject -enddate
    ;;
  *)
    fail "usage: sign.sh sign <in> <out> | sign.sh verify <file> | sign.sh check"
    ;;
esac
