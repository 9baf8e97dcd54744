#!/bin/bash
# Authenticode signing of the Windows files, with osslsigncode, when a certificate is given:
#   PUX_SIGNING_PFX            a PKCS#12 file (.pfx, .p12) with the certificate and its key
#   PUX_SIGNING_PASSWORD       its password
#   PUX_SIGNING_TIMESTAMP_URL  an RFC 3161 time-stamping service (optional): a signature with a
#                              timestamp stays valid after the certificate expires
#
#   packaging/sign.sh check     whether signing can be done: without a certificate one line says
#                               that the files will be unsigned; a certificate that cannot be read
#                               or opened with the password fails, with the reason
#   packaging/sign.sh FILE...   signs each exe or MSI in place (does nothing without a certificate)
set -euo pipefail
source "$(dirname "$0")/../scripts/library.sh"
failure_context() { echo signing; }

check_certificate() {
    local pfx=$PUX_SIGNING_PFX error
    [ -f "$pfx" ] && [ -r "$pfx" ] || fail "cannot read the certificate PUX_SIGNING_PFX=$pfx"
    # OpenSSL 3 reads older PKCS#12 files (RC2, 3DES) only with its legacy provider.
    if ! error=$(openssl pkcs12 -in "$pfx" -passin env:PUX_SIGNING_PASSWORD -noout 2>&1) &&
        ! error=$(openssl pkcs12 -legacy -in "$pfx" -passin env:PUX_SIGNING_PASSWORD -noout 2>&1); then
        case "$error" in
        *"mac verify failure"* | *"invalid password"* | *"pkcs12_parse"*)
            fail "the password in PUX_SIGNING_PASSWORD does not open $pfx" ;;
        *) fail "$pfx is not a PKCS#12 certificate that can be read: $(echo "$error" | head -n 1)" ;;
        esac
    fi
}

if [ -z "${PUX_SIGNING_PFX:-}" ]; then
    [ "${1:-}" != check ] || echo "Signing: PUX_SIGNING_PFX is not set, so the exe and the MSI are unsigned."
    exit 0
fi
export PUX_SIGNING_PASSWORD=${PUX_SIGNING_PASSWORD:-}
check_certificate
if [ "${1:-}" = check ]; then
    echo "Signing: the exe and the MSI are signed with $PUX_SIGNING_PFX${PUX_SIGNING_TIMESTAMP_URL:+, timestamped by $PUX_SIGNING_TIMESTAMP_URL}."
    exit 0
fi

# The password goes through a file of its own, not the command line, where other users could
# read it.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-sign.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
printf '%s' "$PUX_SIGNING_PASSWORD" >"$scratch/password"
timestamp=()
[ -z "${PUX_SIGNING_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$PUX_SIGNING_TIMESTAMP_URL")
for file in "$@"; do
    osslsigncode sign -pkcs12 "$PUX_SIGNING_PFX" -readpass "$scratch/password" \
        -n "PuX launcher" -h sha256 "${timestamp[@]}" -in "$file" -out "$scratch/signed" \
        >"$scratch/log" 2>&1 || fail "osslsigncode could not sign $file: $(tail -n 3 "$scratch/log")"
    mv "$scratch/signed" "$file"
    echo "Signing: signed $file"
done
