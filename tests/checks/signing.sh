#!/bin/bash
# Checks the Authenticode signing of the Windows files with a throwaway certificate made here:
# packaging/sign.sh signs a copy of the build's program and an installer made from it, and
# `osslsigncode verify` accepts both against that certificate and refuses them against another;
# without a certificate nothing is signed and one line says so; a wrong password, a missing
# file or a file that is no certificate stops `dev.sh package` before it writes anything; and a
# whole `dev.sh package` signs everything it puts in dist/, or puts nothing there.
#   tests/checks/signing.sh BUILD_DIR VERSION
# BUILD_DIR is the Windows build (its pux-gui.exe, packaging/README.txt and LICENSE.txt).
set -euo pipefail
build=$(realpath "$1") version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/library.sh"
require_tools openssl osslsigncode wixl python3
work=$(mktemp -d "${TMPDIR:-/tmp}/pux-signing.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A self-signed code-signing certificate, and another one that signed nothing.
for name in release other; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=PuX launcher test $name" \
        -addext extendedKeyUsage=codeSigning -keyout "$work/$name.key" -out "$work/$name.pem" \
        2>/dev/null
done
openssl pkcs12 -export -inkey "$work/release.key" -in "$work/release.pem" \
    -out "$work/release.p12" -passout pass:'a pass phrase'

mkdir "$work/files"
cp "$build/pux-gui.exe" "$build/packaging/README.txt" "$build/packaging/LICENSE.txt" "$work/files/"
unsigned=$(sha256sum <"$work/files/pux-gui.exe")

# Without a certificate: one line, and the files as they were.
output=$(env -u PUX_SIGNING_PFX bash "$root/packaging/sign.sh" check)
[ "$(printf '%s\n' "$output" | wc -l)" = 1 ] && [[ "$output" == *unsigned* ]] ||
    count_failure "without a certificate, not one line saying the files are unsigned: $output"
env -u PUX_SIGNING_PFX bash "$root/packaging/sign.sh" "$work/files/pux-gui.exe"
[ "$(sha256sum <"$work/files/pux-gui.exe")" = "$unsigned" ] || count_failure "without a certificate the program changed"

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

# A certificate that cannot be used stops the packaging before anything is built or written.
# A copy of the scripts, so that whatever went wrong could not touch the source tree.
mkdir "$work/tree"
cp -r "$root/scripts" "$root/packaging" "$root/CMakeLists.txt" "$work/tree/"
printf 'not a certificate\n' >"$work/not-a-certificate.p12"
while IFS='|' read -r case pfx password expected; do
    if PUX_SIGNING_PFX=$pfx PUX_SIGNING_PASSWORD=$password \
        bash "$work/tree/scripts/dev.sh" package >"$work/package.log" 2>&1; then
        count_failure "$case: packaging went on"
    fi
    grep -q "$expected" "$work/package.log" || count_failure "$case: no clear message: $(tail -n 3 "$work/package.log")"
    [ ! -e "$work/tree/dist" ] && [ ! -e "$work/tree/build" ] || count_failure "$case: packaging wrote files"
done <<EOF
wrong password|$work/release.p12|wrong|the password in PUX_SIGNING_PASSWORD does not open
no such file|$work/missing.p12|a pass phrase|cannot read the certificate
not a certificate|$work/not-a-certificate.p12|a pass phrase|is not a PKCS#12 certificate
EOF

# A whole release, the certificate named relative to the folder that the packaging is started
# from: every signed file that lands in dist/ verifies, the program inside the archive and the
# one inside the installer too. Then a signing that fails part of the way, after the Debian
# package is made (a time-stamping service that does not answer), leaves dist/ as it was. The
# packaging runs in a clone, so it builds the commit, not changes that are not committed yet.
git -c advice.detachedHead=false clone -q "$root" "$work/release"
mkdir -p "$work/caller/certificates"
cp "$work/release.p12" "$work/caller/certificates/"
package_from_caller() {
    (cd "$work/caller" && PUX_SIGNING_PFX=certificates/release.p12 PUX_SIGNING_PASSWORD='a pass phrase' \
        bash "$work/release/scripts/dev.sh" package) >"$work/package.log" 2>&1
}
verify_signed() {
    [ -f "$1" ] || { count_failure "$2: no such file"; return; }
    osslsigncode verify -CAfile "$work/release.pem" -in "$1" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; count_failure "$2 does not verify against the certificate"; }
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
    dist_state() { (cd "$dist" && find . -printf '%P %s %T@\n' | LC_ALL=C sort && sha256sum -- *); }
    before=$(dist_state)
    if PUX_SIGNING_TIMESTAMP_URL=http://127.0.0.1:9/ package_from_caller; then
        count_failure "packaging went on though the signing could not be timestamped"
    fi
    grep -q "could not sign" "$work/package.log" ||
        count_failure "the failed signing gave no clear message: $(tail -n 3 "$work/package.log")"
    [ "$(dist_state)" = "$before" ] || count_failure "a packaging whose signing failed changed dist/"
else
    tail -n 20 "$work/package.log" >&2
    count_failure "dev.sh package with a certificate named by a relative path failed"
fi

end_with_failures
echo "PASS (signing: program and installer verify, unsigned without a certificate, bad certificates stop," \
    "a whole release signed, a failed signing leaves dist/ as it was)"
