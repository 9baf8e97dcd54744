#!/bin/bash
# Signing of the release files, each kind when its key is given.
# Authenticode, of the Windows program and installer, with osslsigncode:
#   PUX_SIGNING_PFX            a PKCS#12 file (.pfx, .p12) with the certificate and its key
#   PUX_SIGNING_PASSWORD       its password
#   PUX_SIGNING_TIMESTAMP_URL  an RFC 3161 time-stamping service (optional): a signature with a
#                              timestamp stays valid after the certificate expires
# OpenPGP, of SHA256SUMS, with gpg, so that anyone can check who made the release:
#   PUX_SIGNING_KEY            an ASCII-armoured file with the secret key that signs
#   PUX_SIGNING_KEY_PASSWORD   its passphrase, if it has one
#
#   packaging/sign.sh check            whether signing can be done: for each kind without its key
#                                      one line says what stays unsigned; a certificate or a key
#                                      that cannot be read or opened fails, with the reason
#   packaging/sign.sh FILE...          signs each exe or MSI in place (nothing without a
#                                      certificate)
#   packaging/sign.sh checksums FILE   writes FILE.asc, a detached, ASCII-armoured OpenPGP
#                                      signature of FILE (nothing without a key)
set -euo pipefail
source "$(dirname "$0")/../scripts/library.sh"
failure_context() { echo signing; }

# Secrets go to the signing tools through files of this private folder, never on a command
# line, where other users could read them.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-sign.XXXXXX")
gnupg_home=
clean_up() {
    # The agent that gpg started for the packaging's own keyring ends with it.
    [ -z "$gnupg_home" ] || gpgconf --homedir "$gnupg_home" --kill all >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap clean_up EXIT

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

# gpg on the packaging's own keyring, in batch mode, the passphrase read from its file.
packaging_gpg() {
    gpg --homedir "$gnupg_home" --batch --no-tty --quiet --pinentry-mode loopback \
        --passphrase-file "$scratch/key-passphrase" "$@"
}

# Imports PUX_SIGNING_KEY into a keyring of the packaging's own, never the user's, and sets
# $signer to the fingerprint of its first secret key; then signs a text with it, so that a
# passphrase that does not open the key is found now, before anything is built.
open_key() {
    local key=$PUX_SIGNING_KEY log
    [ -f "$key" ] && [ -r "$key" ] || fail "cannot read the OpenPGP key PUX_SIGNING_KEY=$key"
    command -v gpg >/dev/null && command -v gpgconf >/dev/null ||
        fail "gpg is not installed, and it signs SHA256SUMS with PUX_SIGNING_KEY"
    gnupg_home=$scratch/gnupg
    mkdir -m 700 "$gnupg_home"
    printf '%s' "$PUX_SIGNING_KEY_PASSWORD" >"$scratch/key-passphrase"
    packaging_gpg --import "$key" >"$scratch/gpg.log" 2>&1 ||
        fail "$key is not an OpenPGP key that can be read: $(tail -n 1 "$scratch/gpg.log")"
    signer=$(packaging_gpg --list-secret-keys --with-colons 2>/dev/null |
        awk -F: '$1 == "sec" { want = 1 } want && $1 == "fpr" { print $10; exit }')
    [ -n "$signer" ] || fail "$key holds no secret key, only public ones: it cannot sign"
    if ! printf 'PuX launcher\n' | packaging_gpg --local-user "$signer" --detach-sign --armor \
        --output "$scratch/probe.asc" >"$scratch/gpg.log" 2>&1; then
        log=$(cat "$scratch/gpg.log")
        case "$log" in
        *"Bad passphrase"* | *"bad passphrase"* | *"No passphrase given"*)
            fail "the passphrase in PUX_SIGNING_KEY_PASSWORD does not open $key" ;;
        *) fail "cannot sign with the key in $key: $(echo "$log" | tail -n 1)" ;;
        esac
    fi
}

export PUX_SIGNING_PASSWORD=${PUX_SIGNING_PASSWORD:-} PUX_SIGNING_KEY_PASSWORD=${PUX_SIGNING_KEY_PASSWORD:-}
case "${1:-}" in
check)
    if [ -z "${PUX_SIGNING_PFX:-}" ]; then
        echo "Signing: PUX_SIGNING_PFX is not set, so the exe and the MSI are unsigned."
    else
        check_certificate
        echo "Signing: the exe and the MSI are signed with $PUX_SIGNING_PFX${PUX_SIGNING_TIMESTAMP_URL:+, timestamped by $PUX_SIGNING_TIMESTAMP_URL}."
    fi
    if [ -z "${PUX_SIGNING_KEY:-}" ]; then
        echo "Signing: PUX_SIGNING_KEY is not set, so SHA256SUMS is unsigned."
    else
        open_key
        echo "Signing: SHA256SUMS is signed with the OpenPGP key $signer of $PUX_SIGNING_KEY."
    fi
    ;;
checksums)
    [ $# -eq 2 ] || fail "usage: $0 checksums FILE"
    [ -n "${PUX_SIGNING_KEY:-}" ] || exit 0
    open_key
    rm -f "$2.asc"
    packaging_gpg --local-user "$signer" --detach-sign --armor --digest-algo SHA256 \
        --output "$2.asc" "$2" >"$scratch/gpg.log" 2>&1 ||
        fail "gpg could not sign $2: $(tail -n 3 "$scratch/gpg.log")"
    echo "Signing: signed $2 with the OpenPGP key $signer"
    ;;
*)
    [ -n "${PUX_SIGNING_PFX:-}" ] || exit 0
    check_certificate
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
    ;;
esac
