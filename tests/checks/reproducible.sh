#!/bin/bash
# Builds the packages twice as `scripts/dev.sh package` does, from two clones of the current
# commit, and checks that both runs write the same files into dist/, byte for byte, and that
# dist/SHA256SUMS matches them. The two runs differ in what must not reach the packages: the
# clone's folder (and the length of its path), the time of day, the time zone, the locale, the
# umask and, as root, the user. Where a file differs, the check shows where: diffoscope's report,
# or without diffoscope the differing bytes and the archive members that differ.
#
# The first clone lies under a folder whose name holds blanks and letters outside ASCII, and is
# built with no locale set at all, as in a container or a cron job.
#
# It builds the commit, not changes that are not committed yet.
# Usage: reproducible.sh [KEEP]   KEEP: a folder that gets the files of the first build's dist/
set -euo pipefail
keep=${1:-}

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/library.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The second build's user reads the repository of another, which git must then take as safe.
printf '[safe]\n\tdirectory = *\n' >"$scratch/gitconfig"
chmod 644 "$scratch/gitconfig"

# Usage: package.sh UMASK REPOSITORY FOLDER. Clones REPOSITORY into FOLDER within a temporary
# folder of the caller's, runs the packaging there under UMASK, and writes dist/ to standard
# output as a tar stream; the packaging's own output goes to standard error.
cat >"$scratch/package.sh" <<'EOF'
set -euo pipefail
umask "$1"
base=$(mktemp -d "${TMPDIR:-/tmp}/pux-reproducible-build.XXXXXX")
trap 'rm -rf "$base"' EXIT
git -c advice.detachedHead=false clone -q "$2" "$base/$3"
cd "$base/$3"
# Signatures differ at every signing and stay outside the comparison: the builds sign nothing,
# whatever certificate or key the caller's environment names.
unset PUX_SIGNING_PFX PUX_SIGNING_PASSWORD PUX_SIGNING_KEY PUX_SIGNING_KEY_PASSWORD
# A compiler launcher in the environment, as the test command exports for its test builds,
# must not reach the package builds: this one would fail every compilation that it took.
CMAKE_C_COMPILER_LAUNCHER=false CMAKE_CXX_COMPILER_LAUNCHER=false bash scripts/dev.sh package >&2
tar -C dist -cf - .
EOF
chmod 644 "$scratch/package.sh"
# The packages are extracted as the caller's files: the test user's are removed when it leaves.
extract() {
    mkdir "$scratch/$1"
    tar -C "$scratch/$1" --no-same-owner -xf -
}

no_locale=(-u LANG -u LANGUAGE)
for variable in $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/\1/p'); do no_locale+=(-u "$variable"); done
echo "first build: TZ=UTC, no locale set, umask 022, as $(id -un), in a folder named outside ASCII"
env "${no_locale[@]}" TZ=UTC bash "$scratch/package.sh" 022 "$root" "mit Leerzeichen und Ümlauten/ä" |
    extract first
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$scratch/first"/* "$keep/"
fi

# As root the second build runs as another user. Its locale is one generated on the machine,
# where there is one.
second_locale=C.UTF-8
locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && second_locale=de_DE.UTF-8
as_user=() second_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    as_user=(bash "$root/tests/checks/as_unprivileged.sh" --reach "$root"
             --reach "$(git -C "$root" rev-parse --path-format=absolute --git-common-dir)"
             --reach "$scratch/package.sh" --reach "$scratch/gitconfig"
             env GIT_CONFIG_GLOBAL="$scratch/gitconfig")
    second_user="the test user"
else
    note_skip "the second build as another user (that needs root)"
fi
echo "second build: TZ=Pacific/Kiritimati, LC_ALL=$second_locale, umask 077, as $second_user"
"${as_user[@]}" env TZ=Pacific/Kiritimati LC_ALL="$second_locale" \
    bash "$scratch/package.sh" 077 "$root" "a longer folder, with blanks/src" | extract second

# Shows where two files differ: diffoscope's report, or else the first bytes that differ and,
# for a package or an archive, the lines of its listing and the members that differ.
show_difference() {
    if command -v diffoscope >/dev/null; then
        timeout 600 diffoscope --text - "$1" "$2" | head -n 400 || true
        return
    fi
    cmp -l "$1" "$2" | head -n 20 || true
    local list unpack
    case "$1" in
    *.deb) list='dpkg-deb --fsys-tarfile "$0" | tar -tvf - --full-time' unpack='dpkg-deb -x "$0" "$1"' ;;
    *.zip) list='unzip -Z -v "$0"' unpack='unzip -q "$0" -d "$1"' ;;
    *) return ;;
    esac
    diff <(bash -c "$list" "$1") <(bash -c "$list" "$2") || true
    rm -rf "$scratch/unpacked"
    mkdir -p "$scratch/unpacked"
    bash -c "$unpack" "$1" "$scratch/unpacked/first" && bash -c "$unpack" "$2" "$scratch/unpacked/second" &&
        diff -rq "$scratch/unpacked/first" "$scratch/unpacked/second" || true
}

names_first=$(cd "$scratch/first" && find . -type f | LC_ALL=C sort)
names_second=$(cd "$scratch/second" && find . -type f | LC_ALL=C sort)
if [ "$names_first" != "$names_second" ]; then
    count_failure "the two builds wrote different files into dist/:"
    diff <(echo "$names_first") <(echo "$names_second") || true
fi
while IFS= read -r name; do
    [ -e "$scratch/second/$name" ] || continue
    if cmp -s "$scratch/first/$name" "$scratch/second/$name"; then
        echo "same: ${name#./}"
    else
        count_failure "${name#./} differs between the two builds"
        show_difference "$scratch/first/$name" "$scratch/second/$name"
    fi
done <<<"$names_first"

# SHA256SUMS names every other file of dist/, and each with its bytes.
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$scratch/first/SHA256SUMS" | LC_ALL=C sort)
present=$(cd "$scratch/first" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort)
if [ "$listed" != "$present" ]; then
    count_failure "SHA256SUMS does not list exactly the files of dist/:"
    diff <(echo "$listed") <(echo "$present") || true
fi
if ! (cd "$scratch/first" && sha256sum -c --strict SHA256SUMS); then
    count_failure "SHA256SUMS does not match the files of dist/"
fi

end_with_failures
echo "both builds wrote the same bytes"
