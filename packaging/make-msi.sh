#!/bin/bash
# Writes the Windows installer of the PuX launcher with msitools' wixl:
#   packaging/make-msi.sh OUTPUT.msi VERSION FOLDER HOMEPAGE
# FOLDER holds what the installer carries: pux-gui.exe (signed already, if it is to be),
# README.txt and LICENSE.txt. VERSION is the project's (MAJOR.MINOR.PATCH), HOMEPAGE its address
# (project()'s HOMEPAGE_URL), which Apps links to.
#
# The same inputs give the same file, bit for bit: the product code is derived from the version
# alone (each version is a product of its own, which a major upgrade replaces), the package code
# from everything that goes into the package (the version, the files carried, the installer's
# source and these scripts, and the bytes they made), and every time in the file is
# SOURCE_DATE_EPOCH (the last commit's time when it is not set). wixl takes the cabinet's file
# times from the files, and writes the time it ran and a random package code into the summary
# information, which msi-summary.py then sets. msi-tables.py adds to wixl's tables what wixl
# cannot write.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 OUTPUT.msi VERSION FOLDER HOMEPAGE" >&2; exit 2; }
output=$(realpath -m "$1") version=$2 payload=$(realpath "$3") homepage=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$root/scripts/library.sh"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "$0: not a version: $version" >&2; exit 2; }
# The address goes into the source as a preprocessor value and from there into the Property
# table: only the characters of an address that neither XML, wixl's $(...) nor the installer's
# [...] formatting reads as their own.
address='^https?://[A-Za-z0-9._~:/?#@!%+,;=*()-]+$'
[[ "$homepage" =~ $address ]] || { echo "$0: not a web address: $homepage" >&2; exit 2; }

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}

# Name-based (version 5) UUIDs in a namespace of the launcher's own, so that no other program's
# codes can coincide with them.
namespace=8f3b6c2a-51d7-4e0a-9c64-2b7e1d9a0f58
name_uuid() {
    python3 -c 'import sys, uuid; print("{%s}" % str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
        "$namespace" "$1"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/pux-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
for file in pux-gui.exe README.txt LICENSE.txt; do
    [ -f "$payload/$file" ] || fail "no $file in $payload"
    cp "$payload/$file" "$work/"
done
cp "$root/resources/pux-gui.ico" "$work/"
touch -d "@$epoch" "$work"/*

product_code=$(name_uuid "product $version")
# Two packages that differ in anything must have two package codes. The package is first made
# with a stand-in code; the code then comes from the hash of the inputs and of those bytes.
stand_in_code="{00000000-0000-0000-0000-000000000000}"

# wixl finds the files by the names in the source, relative to the folder it runs in.
(cd "$work" && wixl -D Version="$version" -D Homepage="$homepage" -D ProductCode="$product_code" \
    -D PackageCode="$stand_in_code" -o "$work/out.msi" "$here/pux-gui.wxs")
python3 "$here/msi-tables.py" "$work/out.msi" "$version" "$work/pux-gui.exe"
python3 "$here/msi-summary.py" "$work/out.msi" "$epoch" "$stand_in_code"
inputs=$(cd "$work" && sha256sum pux-gui.exe README.txt LICENSE.txt pux-gui.ico out.msi &&
    cd "$here" && sha256sum pux-gui.wxs make-msi.sh msi-tables.py msi-summary.py)
package_code=$(name_uuid "package $version $(printf '%s\n' "$inputs" | sha256sum)")
python3 "$here/msi-summary.py" "$work/out.msi" "$epoch" "$package_code"
mv "$work/out.msi" "$output"
