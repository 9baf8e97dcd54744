#!/bin/bash
# Checks the signing of the release files with a throwaway certificate and OpenPGP key made
# here. Authenticode: packaging/sign.sh signs a copy of the build's program and an installer made
# from it, and `osslsigncode verify` accepts both against that certificate and refuses them
# against another. OpenPGP: the signature of a SHA256SUMS verifies with gpgv (or sqv) against
# that key alone, and not against another key nor once the sums are changed. Without a
# certificate or a key nothing is signed and one line says so for each; a wrong password or
# passphrase, a missing file or a file that is no certificate or no secret key stops
# `dev.sh package` before it writes anything; and a whole `dev.sh package` signs everything it
# puts in dist/, or puts nothing there.
#   tests/checks/signing.sh BUILD_DIR VERSION
# BUILD_DIR is the Windows build (its pux-gui.exe, packaging/README.txt and LICENSE.txt).
set -euo pipefail
build=$(realpath "$1") version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/library.sh"
require_tools openssl osslsigncode wixl python3 gpg gpgconf
# A user checks the sums with gpg; the check uses a verifier that reads only the keys it is
# given, so that nothing but the throwaway key can vouch for them.
if command -v gpgv >/dev/null; then
    verifier=gpgv
elif command -v sqv >/dev/null; then
    verifier=sqv
else
    skip_check "neither gpgv nor sqv is installed"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/pux-signing.XXXXXX")
keyring=$work/gnupg
trap 'gpgconf --homedir "$keyring" --kill all >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# Only what each case names reaches the packaging, whatever the caller's environment holds.
unset PUX_SIGNING_PFX PUX_SIGNING_PASSWORD PUX_SIGNING_TIMESTAMP_URL PUX_SIGNING_KEY PUX_SIGNING_KEY_PASSWORD

# A self-signed code-signing certificate, and another one that signed nothing.
for name in release other; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=PuX launcher test $name" \
        -addext extendedKeyUsage=codeSigning -keyout "$work/$name.key" -out "$work/$name.pem" \
        2>/dev/null
done
openssl pkcs12 -export -inkey "$work/release.key" -in "$work/release.pem" \
    -out "$work/release.p12" -passout pass:'a pass phrase'

# A throwaway OpenPGP key with a passphrase, one without, and another that signed nothing, in a
# keyring of the check's own; each key's secret part as the packaging is given it, and its
# public part alone in a keyring file of its own, as a user who checks has it.
mkdir -m 700 "$keyring"
printf '%s' 'a key pass phrase' >"$work/key-passphrase"
: >"$work/no-passphrase"
test_gpg() {
    gpg --homedir "$keyring" --batch --no-tty --quiet --pinentry-mode loopback "$@"
}
while read -r name passphrase; do
    test_gpg --passphrase-file "$work/$passphrase" \
        --quick-gen-key "PuX launcher test $name <$name@pux-gui.example.org>" ed25519 sign 2d 2>/dev/null
    test_gpg --passphrase-file "$work/$passphrase" --armor --export-secret-keys "<$name@pux-gui.example.org>" \
        >"$work/$name-secret.asc"
    test_gpg --export "<$name@pux-gui.example.org>" >"$work/$name-public.pgp"
    test_gpg --armor --export "<$name@pux-gui.example.org>" >"$work/$name-public.asc"
done <<KEYS
release key-passphrase
open no-passphrase
other no-passphrase
KEYS
# Whether SIGNATURE is a good signature of FILE by a key of KEYRING alone.
verify_signature() {
    local signature=$1 file=$2 keyring_file=$3
    mkdir -p "$work/verifier-home"
    case $verifier in
    gpgv) gpgv --homedir "$work/verifier-home" --keyring "$keyring_file" "$signature" "$file" ;;
    sqv) sqv --keyring "$keyring_file" "$signature" "$file" ;;
    esac >"$work/verifier.log" 2>&1
}

mkdir "$work/files"
cp "$build/pux-gui.exe" "$build/packaging/README.txt" "$build/packaging/LICENSE.txt" "$work/files/"
unsigned=$(sha256sum <"$work/files/pux-gui.exe")

# Without a certificate or a key: one line for each, and the files as they were.
output=$(bash "$root/packaging/sign.sh" check)
expected_output="Signing: PUX_SIGNING_PFX is not set, so the exe and the MSI are unsigned.
Signing: PUX_SIGNING_KEY is not set, so SHA256SUMS is unsigned."
[ "$output" = "$expected_output" ] ||
    count_failure "without a certificate or a key, not a line for each saying what is unsigned: $output"
bash "$root/packaging/sign.sh" "$work/files/pux-gui.exe"
[ "$(sha256sum <"$work/files/pux-gui.exe")" = "$unsigned" ] || count_failure "without a certificate the program changed"
(cd "$work/files" && sha256sum -- * >"$work/SHA256SUMS")
bash "$root/packaging/sign.sh" checksums "$work/SHA256SUMS"
[ ! -e "$work/SHA256SUMS.asc" ] || count_failure "without a key SHA256SUMS was signed"

# With a key, with a passphrase or without one: the signature verifies against that key alone,
# not against another, and not once the sums say something else (a file changed, and its sum
# with it).
while read -r key passphrase; do
    rm -f "$work/SHA256SUMS.asc"
    PUX_SIGNING_KEY=$work/$key-secret.asc PUX_SIGNING_KEY_PASSWORD=$(cat "$work/$passphrase") \
        bash "$root/packaging/sign.sh" checksums "$work/SHA256SUMS" >/dev/null ||
        { count_failure "$key key: could not sign SHA256SUMS"; continue; }
    head -n 1 "$work/SHA256SUMS.asc" | grep -qx -- '-----BEGIN PGP SIGNATURE-----' ||
        count_failure "$key key: SHA256SUMS.asc is not an ASCII-armoured signature"
    verify_signature "$work/SHA256SUMS.asc" "$work/SHA256SUMS" "$work/$key-public.pgp" ||
        { cat "$work/verifier.log" >&2; count_failure "$key key: the signature does not verify with $verifier"; }
    ! verify_signature "$work/SHA256SUMS.asc" "$work/SHA256SUMS" "$work/other-public.pgp" ||
        count_failure "$key key: the signature verifies against a key that did not make it"
    sed '1s/^0/1/; t; 1s/^./0/' "$work/SHA256SUMS" >"$work/changed-SHA256SUMS"
    ! verify_signature "$work/SHA256SUMS.asc" "$work/changed-SHA256SUMS" "$work/$key-public.pgp" ||
        count_failure "$key key: the signature verifies for sums that were changed"
done <<KEYS
release key-passphrase
open no-passphrase
KEYS

# With it: the program first, the installer made from the signed program, then the installer.
export PUX_SIGNING_PFX=$work/release.p12 PUX_SIGNING_PASSWORD='a pass phrase'
unset PUX_SIGNING_TIMESTAMP_URL
bash "$root/packaging/sign.sh" check >/dev/null || count_failure "the certificate was refused"
bash "$root/packaging/sign.sh" "$work/files/pux-gui.exe" >/dev/null || count_failure "could not sign the program"
bash "$root/packaging/make-msi.sh" "$work/pux-gui.msi" "$version" "$work/files" https://pux-gui.example.org/
bash "$root/packaging/sign.sh" "$work/pux-gui.msi" >/dev/null || count_failure "could not sign the installer"
for file in "$work/files/pux-gui.exe" "$work/pux-gui.msi"; do
    osslsigncode verify -CAfile "$work/release.pem" -in "$file" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; count_failure "$(basename "$file") does not verify against the certificate"; }
    ! osslsigncode verify -CAfile "$work/other.pem" -in "$file" >/dev/null 2>&1 ||
        count_failure "$(basename "$file") verifies against a certificate that did not sign it"
    grep -q '^Timestamp is not available' "$work/verify.log" ||
        count_failure "$(basename "$file") has a timestamp, though no time-stamping service was named"
done
# The installer carries the signed program.
msiextract -C "$work/extracted" "$work/pux-gui.msi" >/dev/null
extracted=$(find "$work/extracted" -name pux-gui.exe)
cmp -s "$extracted" "$work/files/pux-gui.exe" || count_failure "the installer does not carry the signed program"

# A certificate or a key that cannot be used stops the packaging before anything is built or
# written. A copy of the scripts, so that whatever went wrong could not touch the source tree.
mkdir "$work/tree"
cp -r "$root/scripts" "$root/packaging" "$root/CMakeLists.txt" "$work/tree/"
printf 'not a certificate\n' >"$work/not-a-certificate.p12"
printf 'not a key\n' >"$work/not-a-key.asc"
while IFS='|' read -r case pfx password key passphrase expected; do
    if PUX_SIGNING_PFX=$pfx PUX_SIGNING_PASSWORD=$password \
        PUX_SIGNING_KEY=$key PUX_SIGNING_KEY_PASSWORD=$passphrase \
        bash "$work/tree/scripts/dev.sh" package >"$work/package.log" 2>&1; then
        count_failure "$case: packaging went on"
    fi
    grep -q "$expected" "$work/package.log" || count_failure "$case: no clear message: $(tail -n 3 "$work/package.log")"
    [ ! -e "$work/tree/dist" ] && [ ! -e "$work/tree/build" ] || count_failure "$case: packaging wrote files"
done <<EOF
wrong password|$work/release.p12|wrong|||the password in PUX_SIGNING_PASSWORD does not open
no such certificate|$work/missing.p12|a pass phrase|||cannot read the certificate
not a certificate|$work/not-a-certificate.p12|a pass phrase|||is not a PKCS#12 certificate
wrong key passphrase|||$work/release-secret.asc|wrong|the passphrase in PUX_SIGNING_KEY_PASSWORD does not open
no key passphrase|||$work/release-secret.asc||the passphrase in PUX_SIGNING_KEY_PASSWORD does not open
no such key|||$work/missing.asc|a key pass phrase|cannot read the OpenPGP key
not a key|||$work/not-a-key.asc|a key pass phrase|is not an OpenPGP key
a public key only|||$work/release-public.asc|a key pass phrase|holds no secret key
a good key, a bad certificate|$work/release.p12|wrong|$work/release-secret.asc|a key pass phrase|the password in PUX_SIGNING_PASSWORD does not open
a good certificate, a bad key|$work/release.p12|a pass phrase|$work/release-secret.asc|wrong|the passphrase in PUX_SIGNING_KEY_PASSWORD does not open
EOF

# A whole release, the certificate and the key named relative to the folder that the packaging
# is started from: every signed file that lands in dist/ verifies, the program inside the
# archive and the one inside the installer too, and a user who checks the download as the
# README says finds the sums signed by the key and the files as summed. The packaging runs in
# a clone, so it builds the commit, not changes that are not committed yet.
git -c advice.detachedHead=false clone -q "$root" "$work/release"
mkdir -p "$work/caller/certificates" "$work/caller/keys"
cp "$work/release.p12" "$work/caller/certificates/"
cp "$work/release-secret.asc" "$work/caller/keys/"
# Runs the packaging of the clone from the caller's folder with the release's certificate and
# key; the arguments are assignments for its environment, which may override those.
package_from_caller() {
    (cd "$work/caller" && env PUX_SIGNING_PFX=certificates/release.p12 PUX_SIGNING_PASSWORD='a pass phrase' \
        PUX_SIGNING_KEY=keys/release-secret.asc PUX_SIGNING_KEY_PASSWORD='a key pass phrase' "$@" \
        bash "$work/release/scripts/dev.sh" package) >"$work/package.log" 2>&1
}
verify_signed() {
    [ -f "$1" ] || { count_failure "$2: no such file"; return; }
    osslsigncode verify -CAfile "$work/release.pem" -in "$1" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; count_failure "$2 does not verify against the certificate"; }
}
# A download as a user checks it: the signature of the sums by the project's key, then each
# file against its sum.
download_checks() {
    verify_signature "$1/SHA256SUMS.asc" "$1/SHA256SUMS" "$work/release-public.pgp" &&
        (cd "$1" && sha256sum -c --strict --quiet SHA256SUMS) >/dev/null 2>&1
}
# A stand-in for TOOL, in a folder of its own to put first on PATH, that refuses any command
# with an argument that ends in SUFFIX and hands every other one to the real tool.
refusing_tool() {
    local tool=$1 suffix=$2 real folder=$work/refusing-$1-$3
    real=$(command -v "$tool")
    mkdir -p "$folder"
    printf '#!/bin/sh
for argument; do
    case $argument in *%s) echo "refused: $argument" >&2; exit 1 ;; esac
done
exec %s "$@"
' \
        "$suffix" "$real" >"$folder/$tool"
    chmod +x "$folder/$tool"
    echo "$folder"
}
dist=$work/release/dist
if package_from_caller; then
    msi=$dist/pux-gui-$version-win32.msi zip=$dist/pux-gui-$version-win32.zip
    verify_signed "$msi" "the installer in dist/"
    unzip -q "$zip" -d "$work/unzipped"
    verify_signed "$(find "$work/unzipped" -name pux-gui.exe)" "the program in the archive"
    msiextract -C "$work/unpacked-msi" "$msi" >/dev/null
    verify_signed "$(find "$work/unpacked-msi" -name pux-gui.exe)" "the program in the installer"
    (cd "$dist" && sha256sum -c --strict --quiet SHA256SUMS) || count_failure "SHA256SUMS does not match dist/"

    # The download as released passes; a file changed fails on its sum, and a file changed
    # with its sum fails on the signature. Each change is made in the download's folder.
    change_archive() { printf x >>"pux-gui-$version-win32.zip"; }
    change_archive_and_its_sum() {
        change_archive
        local sum
        sum=$(sha256sum "pux-gui-$version-win32.zip")
        sed -i "/-win32\.zip\$/s/^[0-9a-f]*/${sum%% *}/" SHA256SUMS
    }
    while IFS='|' read -r case change passes; do
        rm -rf "$work/download"
        cp -r "$dist" "$work/download"
        (cd "$work/download" && $change)
        if download_checks "$work/download"; then checked=yes; else checked=no; fi
        [ "$checked" = "$passes" ] || count_failure "a download, $case: passed its checks: $checked"
    done <<'CHANGES'
as released|true|yes
the archive changed|change_archive|no
the archive changed, and its sum|change_archive_and_its_sum|no
CHANGES

    # Whatever stops a packaging after dist/ was written leaves it as it was: a key that cannot
    # be used, a signing that fails part of the way after the Debian package is made (a
    # time-stamping service that does not answer), the installer's signing alone, which comes
    # after the program's and the archive's, and the signing of the sums, which comes last.
    dist_state() { (cd "$dist" && find . -printf '%P %s %T@\n' | LC_ALL=C sort && sha256sum -- *); }
    before=$(dist_state)
    while IFS='|' read -r case assignment expected; do
        if package_from_caller "$(eval "printf %s \"$assignment\"")"; then
            count_failure "$case: the packaging went on"
        fi
        grep -q "$expected" "$work/package.log" ||
            count_failure "$case: no clear message: $(tail -n 3 "$work/package.log")"
        [ "$(dist_state)" = "$before" ] || count_failure "$case: the failed packaging changed dist/"
    done <<'FAILURES'
a wrong key passphrase|PUX_SIGNING_KEY_PASSWORD=wrong|the passphrase in PUX_SIGNING_KEY_PASSWORD does not open
a time-stamping service that does not answer|PUX_SIGNING_TIMESTAMP_URL=http://127.0.0.1:9/|osslsigncode could not sign
the installer cannot be signed|PATH=$(refusing_tool osslsigncode .msi installer):$PATH|osslsigncode could not sign .*\.msi
the sums cannot be signed|PATH=$(refusing_tool gpg SHA256SUMS sums):$PATH|gpg could not sign .*SHA256SUMS
FAILURES

    # A release made without the key carries no signature, not the last one's beside new sums.
    if package_from_caller PUX_SIGNING_KEY=; then
        [ ! -e "$dist/SHA256SUMS.asc" ] || count_failure "a release without a key kept an earlier SHA256SUMS.asc"
        grep -q "SHA256SUMS is unsigned" "$work/package.log" ||
            count_failure "a release without a key did not say that SHA256SUMS is unsigned"
    else
        tail -n 20 "$work/package.log" >&2
        count_failure "dev.sh package without a key failed"
    fi
else
    tail -n 20 "$work/package.log" >&2
    count_failure "dev.sh package with a certificate and a key named by relative paths failed"
fi

end_with_failures
echo "PASS (signing: program and installer verify, the sums' signature verifies against its key alone," \
    "unsigned without a certificate or a key, bad certificates and keys stop, a whole release signed," \
    "a failed signing leaves dist/ as it was)"
