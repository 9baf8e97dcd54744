#!/bin/bash
# Builds the Debian package and the Windows archive as `scripts/dev.sh package` does, and checks
# them as a user meets them: lintian on the package; `apt-get install` of it (its Depends must
# resolve); the installed /usr/bin/pux-gui through the keyboard checks, and its desktop entry
# through `gio launch` on a file; `apt-get remove`, after which none of its files and no folder
# of its own may stay; then the archive's contents, and its program through a keyboard check
# under Wine.
#
# Installing needs root (sudo otherwise). The machine is left as it was found, however the check
# ends: what apt installs here is removed again on the way out, and a machine on which pux-gui is
# installed already, or on which the install would upgrade another package, is not touched.
# Needs the linux and windows presets built (their stand-in pux and zozozuze).
#
# Usage: packages.sh [--install-only] [DIST]
#   DIST            a folder that holds the package and the archive already, as `scripts/dev.sh
#                   package` writes them; they are checked as they are.
#   --install-only  only what installing the package gives: apt-get install, the keyboard checks,
#                   the desktop entry and the removal. For a package built on another release,
#                   whose lintian and archive were checked there: DIST then needs no archive.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source scripts/library.sh
linux_tools=$root/build/linux/tests/tools
windows_tools=$root/build/windows/tests/tools

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-packages.XXXXXX")
installed_here=()

apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "$@" </dev/null
}
remove_installed_here() {
    [ ${#installed_here[@]} -gt 0 ] || return 0
    apt_get remove "${installed_here[@]}" >"$scratch/remove.log" 2>&1 || {
        cat "$scratch/remove.log" >&2
        echo "could not remove ${installed_here[*]}: remove them by hand" >&2
        return 1
    }
    installed_here=()
}
cleanup() {
    remove_installed_here || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A text file with Windows line endings: every line ends in CR LF, and no CR stands elsewhere.
expect_crlf() {
    local lines crlf carriage_returns
    lines=$(wc -l <"$1")
    crlf=$(grep -c $'\r$' "$1" || true)
    carriage_returns=$(tr -cd '\r' <"$1" | wc -c)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] && [ "$lines" = "$carriage_returns" ] ||
        count_failure "$(basename "$1") has not Windows line endings throughout ($lines lines, $crlf end in CR LF)"
}
keyboard_check() {
    local output=$scratch/keys.out
    if bash tests/e2e/launcher_keys.sh "$@" >"$output" 2>&1; then
        tail -n 1 "$output"
    else
        cat "$output" >&2
        count_failure "keyboard check $1 ($2) failed"
    fi
}

for tools in "$linux_tools" "$windows_tools"; do
    [ -x "$tools/pux" ] || [ -f "$tools/pux.exe" ] ||
        fail "no stand-ins in $tools: build the linux and windows presets first"
done

install_only=no
if [ "${1:-}" = --install-only ]; then
    install_only=yes
    shift
    [ -n "${1:-}" ] || fail "--install-only needs the folder that holds the package"
fi
if [ -n "${1:-}" ]; then
    dist=$(realpath "$1")
    echo "-- the files in $dist"
else
    echo "-- building both files"
    bash scripts/dev.sh package
    dist=$root/dist
fi
debs=("$dist"/pux-gui_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $dist, found ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$deb" = "$dist/pux-gui_${version}_$arch.deb" ] || count_failure "the package is named $(basename "$deb")"
if [ "$install_only" = no ]; then
    zips=("$dist"/pux-gui-*-win32.zip)
    [ ${#zips[@]} = 1 ] && [ -f "${zips[0]}" ] || fail "expected one archive in $dist, found ${zips[*]}"
    zip=${zips[0]}
    [ "$zip" = "$dist/pux-gui-$version-win32.zip" ] || count_failure "the archive is named $(basename "$zip")"

    echo "-- the package: lintian, fields, change log and copyright"
    # Each Debian release's lintian has tags of its own: the record names the one that ran.
    lintian --version
    lintian --fail-on error,warning "$deb" || count_failure "lintian reports errors or warnings"
    # An empty Depends would install fine here, where the build put every library, and fail elsewhere.
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libqt6widgets6; do
        grep -q "\b$library\b" <<<"$depends" || count_failure "Depends lacks $library: $depends"
    done
    # What gives GTK's chooser on GNOME-like desktops and Qt's dialogs in the user's language.
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for package in qt6-wayland qt6-gtk-platformtheme qt6-translations-l10n; do
        grep -q "\b$package\b" <<<"$recommends" || count_failure "Recommends lacks $package: $recommends"
    done
    mkdir "$scratch/deb"
    dpkg-deb -x "$deb" "$scratch/deb"
    doc=$scratch/deb/usr/share/doc/pux-gui
    newest=$(gzip -dc "$doc/changelog.gz" | head -n 1)
    [[ "$newest" == "pux-gui ($version) "* ]] || count_failure "the change log's newest entry is not $version: $newest"
    # The copyright file carries the licence: its holder, and its terms word for word.
    holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
    grep -qxF "Copyright: $holder" "$doc/copyright" || count_failure "the copyright file does not name $holder"
    sed -n '/^Copyright /,$p' LICENSE | tail -n +3 >"$scratch/terms"
    awk 'found { print } /^License: Expat$/ { found = (seen++ > 0) }' "$doc/copyright" |
        sed 's/^ //; s/^\.$//' >"$scratch/copyright-terms"
    cmp -s "$scratch/terms" "$scratch/copyright-terms" ||
        count_failure "the copyright file's licence differs from LICENSE: $(diff "$scratch/terms" "$scratch/copyright-terms")"
fi

echo "-- installing it with apt-get"
# The machine has one /usr: two checks side by side (from two clones) would install and remove
# the same package under each other. Each waits for the machine's lock until the other has
# removed its package; the lock goes with this shell, however it ends.
exec 7>>/run/lock/pux-gui-package-check
flock 7
if dpkg-query -W -f='${Status}' pux-gui 2>/dev/null | grep -q ' installed$'; then
    fail "pux-gui is installed on this machine; the check would replace and remove it." \
        "Remove it first (apt-get remove pux-gui)."
fi
# What apt will install, learnt beforehand, so that even a check cut short removes it all.
apt-get -s -q --no-install-recommends install "$deb" </dev/null >"$scratch/plan" 2>&1 ||
    { cat "$scratch/plan" >&2; exit 1; }
if grep -q '^Inst [^ ]* \[' "$scratch/plan"; then
    echo "installing the package would upgrade other packages; not changing this machine:" >&2
    grep '^Inst [^ ]* \[' "$scratch/plan" >&2
    exit 1
fi
mapfile -t installed_here < <(awk '$1 == "Inst" { print $2 }' "$scratch/plan")
[ "${installed_here[*]}" = pux-gui ] || echo "apt also installs, for the Depends: ${installed_here[*]}"
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' >"$scratch/paths"
while read -r path; do
    [[ "$path" != */ ]] || [ ! -d "$path" ] || echo "$path"
done <"$scratch/paths" >"$scratch/folders-before"
apt_get install "$deb" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; exit 1; }
dpkg-query -W -f='${Status} ${Version}' pux-gui | grep -qx "install ok installed $version" ||
    count_failure "after apt-get install, pux-gui $version is not installed"
for path in /usr/bin/pux-gui /usr/share/applications/org.example.pux_gui.desktop /usr/libexec/pux-gui/start-in-file-folder \
            /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48}/apps/pux-gui.png \
            /usr/share/man/man1/pux-gui.1.gz /usr/share/doc/pux-gui/copyright \
            /usr/share/doc/pux-gui/changelog.gz /usr/share/metainfo/org.example.pux_gui.metainfo.xml; do
    [ -f "$path" ] || count_failure "the installed package lacks $path"
done
[ -x /usr/bin/pux-gui ] || count_failure "/usr/bin/pux-gui is not executable"
grep -qxF 'Exec=/usr/libexec/pux-gui/start-in-file-folder %f' /usr/share/applications/org.example.pux_gui.desktop ||
    count_failure "the installed desktop entry does not start the launcher in the file's folder: $(grep '^Exec' /usr/share/applications/org.example.pux_gui.desktop)"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net /usr/share/metainfo/org.example.pux_gui.metainfo.xml >"$scratch/metainfo.out" 2>&1 ||
        count_failure "the installed metainfo does not validate: $(cat "$scratch/metainfo.out")"
else
    note_skip "the installed metainfo's validation: appstreamcli is not installed"
fi

echo "-- the installed /usr/bin/pux-gui through the keyboard checks"
for check in file-and-options split escape; do
    keyboard_check "$check" linux "$linux_tools" /usr/bin/pux-gui
done

echo "-- the installed desktop entry, through gio launch on a file"
output=$scratch/desktop-entry.out
if bash tests/e2e/desktop_entry.sh with-file linux "$linux_tools" /usr/share/applications/org.example.pux_gui.desktop >"$output" 2>&1; then
    tail -n 1 "$output"
else
    cat "$output" >&2
    count_failure "the desktop entry check failed"
fi

echo "-- removing it with apt-get"
remove_installed_here || exit 1
if dpkg-query -W -f='${Status}' pux-gui 2>/dev/null | grep -Eq ' (installed|config-files)$'; then
    count_failure "after apt-get remove, pux-gui is still $(dpkg-query -W -f='${Status}' pux-gui)"
fi
while read -r path; do
    if [[ "$path" == */ ]]; then
        if grep -qxF "$path" "$scratch/folders-before"; then
            [ -d "$path" ] || count_failure "the folder $path, there before the package, is gone"
        else
            [ ! -e "$path" ] || count_failure "the package's folder $path stays after removal"
        fi
    elif [ -e "$path" ] || [ -L "$path" ]; then
        count_failure "the package's file $path stays after removal"
    fi
done <"$scratch/paths"

exec 7>&-  # what was installed is gone, and so is every trace of it: another check may go on

if [ "$install_only" = yes ]; then
    end_with_failures
    echo "PASS: the package $(basename "$deb"), installed, run and removed"
    exit 0
fi

echo "-- the archive"
top=pux-gui-$version-win32
unzip -Z1 "$zip" | grep -v '/$' | sort >"$scratch/entries"
printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/pux-gui.exe" >"$scratch/expected-entries"
cmp -s "$scratch/entries" "$scratch/expected-entries" ||
    count_failure "the archive holds something else: $(diff "$scratch/expected-entries" "$scratch/entries")"
unzip -q "$zip" -d "$scratch/zip"
unpacked=$scratch/zip/$top
if [ -f "$unpacked/pux-gui.exe" ]; then
    i686-w64-mingw32-objdump -f "$unpacked/pux-gui.exe" | grep -q 'file format pei-i386' ||
        count_failure "pux-gui.exe is not a 32-bit Windows program"
    ! i686-w64-mingw32-objdump -h "$unpacked/pux-gui.exe" | grep -q '\.debug' ||
        count_failure "pux-gui.exe carries debugging sections"
    i686-w64-mingw32-nm "$unpacked/pux-gui.exe" 2>&1 | grep -q 'no symbols' ||
        count_failure "pux-gui.exe is not stripped of its symbols"
fi
if [ -f "$unpacked/README.txt" ]; then
    expect_crlf "$unpacked/README.txt"
    for text in 'pux-gui.exe' 'TeX' 'HTML' 'zozozuze' 'PATH' "$version"; do
        grep -qF "$text" "$unpacked/README.txt" || count_failure "README.txt does not mention $text"
    done
fi
if [ -f "$unpacked/LICENSE.txt" ]; then
    expect_crlf "$unpacked/LICENSE.txt"
    tr -d '\r' <"$unpacked/LICENSE.txt" | cmp -s - LICENSE || count_failure "LICENSE.txt differs from LICENSE"
fi

echo "-- the archive's pux-gui.exe through a keyboard check, under Wine"
if [ -f "$unpacked/pux-gui.exe" ]; then
    # A prefix of this check's own: Wine hands keys to the foreground window of the whole
    # prefix, and the Windows build's keyboard checks may run in theirs meanwhile.
    export WINEPREFIX=$root/build/windows/wine-packages
    keyboard_check file-and-options windows "$windows_tools" "$root/cmake/wine-run.sh" \
        "$unpacked/pux-gui.exe"
fi

end_with_failures
echo "PASS: the package and the archive"
