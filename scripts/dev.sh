#!/bin/bash
# Sets up, builds and runs the PuX launcher on a Debian or Ubuntu machine.
#   scripts/dev.sh run [FILE.tex]   install what is missing, build the Linux launcher, start it
#   scripts/dev.sh test             install what is missing, build both builds, run every test
#   scripts/dev.sh package          install what is missing, write the Debian package and the
#                                   Windows archive into dist/, with their SHA256SUMS
set -euo pipefail
# The launcher starts in the folder that the command was given from, so that the file names
# given to it, and the files that the translator writes, are where the user is.
caller=$PWD
CDPATH= cd -- "$(dirname -- "$0")/.."
root=$PWD

linux_packages=(cmake make g++ qt6-base-dev libgl-dev googletest libbenchmark-dev
                xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core strace desktop-file-utils groff-base
                qt6-wayland)
windows_packages=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 wine64 perl)
# The sanitizer run and the fuzzers: clang with its runtimes, and llvm for symbolised traces;
# valgrind for the launcher's end-to-end run under memcheck.
check_packages=(clang clang-format libclang-rt-14-dev llvm valgrind)
# The packages: dpkg-shlibdeps (with file, which CPack uses to find the programs) computes the
# Depends, lintian checks the package, unzip lists the archive.
package_packages=(dpkg-dev file lintian unzip)
# The Windows archive is rewritten with python3, to hold no time zone or user of the builder.
package_packages+=(python3)
# Where two builds of the packages differ, diffoscope shows where.
check_packages+=(diffoscope-minimal)
# The accessibility check: a session bus, the AT-SPI bus and registry, and a reader of the tree.
linux_packages+=(dbus at-spi2-core python3-pyatspi)
# On a GNOME-like desktop the open-file box is GTK's chooser, and Qt's own dialogs speak the
# user's language: what the package recommends.
linux_packages+=(qt6-gtk-platformtheme qt6-translations-l10n)
# The checks of the file choosers and of the desktop entry: the desktop portal's chooser (Qt's
# portal theme, the portal and its GTK back end), a German locale made from Debian's locale
# sources, xprop for the box's window role, xterm as the entry's terminal, gio to launch it.
check_packages+=(qt6-xdgdesktopportal-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk locales
                 x11-utils xterm libglib2.0-bin)
# The layout check on a 192 dpi X screen (xrdb), and the Wayland checks: a headless wlroots
# compositor, its IPC client's output read with python3, pictures with grim, keys with wtype.
wayland_check_packages=(x11-xserver-utils sway wtype grim python3)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are not there yet; does nothing when all of them are.
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    case " ${missing[*]} " in
        *":i386 "*) dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386 ;;
    esac
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

# Writes dist/pux-gui_VERSION_ARCH.deb and dist/pux-gui-VERSION-win32.zip from release builds
# of their own, without the tests: the Linux one with the flags that Debian builds its packages
# with, CPack stripping both programs.
make_packages() {
    # Every time that the packages embed is the last commit's, so that one commit gives one set
    # of bytes; a release build that names its own time keeps it.
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
    export SOURCE_DATE_EPOCH
    # The folders that installing creates, and the files that CPack writes, take their modes
    # from the umask: the packages' must not depend on the builder's.
    umask 022
    rm -f dist/SHA256SUMS
    # Every hardening feature, read-only relocations bound at start included.
    local DEB_BUILD_MAINT_OPTIONS=hardening=+all
    export DEB_BUILD_MAINT_OPTIONS
    rm -f dist/pux-gui_*.deb dist/pux-gui-*-win32.zip
    mkdir -p dist
    cmake -S . -B build/package-linux -DCMAKE_BUILD_TYPE=Release -DPUX_TESTS=OFF \
        -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
    cmake --build build/package-linux -j 8
    (cd build/package-linux && rm -f pux-gui_*.deb && cpack -G DEB)
    cp build/package-linux/pux-gui_*.deb dist/
    cmake -S . -B build/package-windows --toolchain cmake/mingw-w64-i686.cmake \
        -DCMAKE_BUILD_TYPE=Release -DPUX_TESTS=OFF >/dev/null
    cmake --build build/package-windows -j 8
    (cd build/package-windows && rm -f pux-gui-*-win32.zip && cpack -G ZIP)
    cp build/package-windows/pux-gui-*-win32.zip dist/
    ls -l dist/pux-gui_*.deb dist/pux-gui-*-win32.zip
    write_checksums dist
}

# Writes DIR/SHA256SUMS for every other file in DIR, in the form that `sha256sum -c` reads when
# run in DIR.
write_checksums() {
    (cd "$1" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort |
        xargs -r -d '\n' sha256sum -- >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
    cat "$1/SHA256SUMS"
}

case "${1:-}" in
run)
    shift
    install_missing "${linux_packages[@]}"
    build linux
    cd "$caller"
    exec "$root/build/linux/pux-gui" "$@"
    ;;
test)
    install_missing "${linux_packages[@]}" "${windows_packages[@]}" "${check_packages[@]}" \
        "${wayland_check_packages[@]}" "${package_packages[@]}"
    build linux
    build windows
    build asan
    # Each stage's output, its JUnit file (CTest stages) and its skipped checks are kept here.
    results=$root/build/test-results
    rm -rf "$results"
    mkdir -p "$results"
    stages=0 passed=0 failed=0 skipped=0
    # Runs one stage and counts it as failed, as skipped (it exited 77, or any check in it was
    # skipped: a script's "SKIPPED: why" line, a test that CTest did not run, a GoogleTest case
    # that skipped), or as passed. A skipped check never counts as passed.
    stage() {
        local name=$1 status line
        shift
        stages=$((stages + 1))
        local stage_results=$results/$stages
        echo "== $name"
        set +e
        "$@" 2>&1 | tee "$stage_results.out"
        status=${PIPESTATUS[0]}
        set -e
        if [ -e "$stage_results.xml" ]; then
            python3 scripts/list-skipped.py "$stage_results.xml"
        else
            sed -n 's/^SKIPPED: //p' "$stage_results.out"
        fi | while IFS= read -r line; do printf '%s: %s\n' "$name" "$line"; done >"$stage_results.skipped"
        if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
            failed=$((failed + 1))
        elif [ "$status" -eq 77 ] || [ -s "$stage_results.skipped" ]; then
            skipped=$((skipped + 1))
            [ -s "$stage_results.skipped" ] || echo "$name: skipped, without a reason" >"$stage_results.skipped"
        else
            passed=$((passed + 1))
        fi
    }
    # A CTest preset under an X display of its own. -noreset: an Xvfb resets whenever its last
    # client leaves, and a client that connects meanwhile fails, as Wine's processes of one
    # test may while those of the last one end.
    ctest_under_x() {
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
            ctest --preset "$1" --output-junit "$stage_results.xml" --test-output-size-passed 1048576
    }
    stage "Linux build" ctest_under_x linux
    stage "Windows build, under Wine" ctest_under_x windows
    stage "Windows build, under 64-bit Wine (WoW64)" ctest_under_x windows-wow64
    stage "Linux build under ASan and UBSan" ctest_under_x asan
    stage "Fuzzers, 60 seconds each" bash fuzz/run-fuzzers.sh 60
    stage "The run command, from the folder of the TeX file" \
        bash tests/e2e/launcher_keys.sh file-and-options linux "$root/build/linux/tests/tools" \
        bash "$root/scripts/dev.sh" run
    stage "Package and archive: build, lintian, install, run, remove, contents" \
        bash tests/checks/packages.sh
    stage "Packages rebuilt bit for bit from two clones, times, zones, locales, users" \
        bash tests/checks/reproducible.sh
    stage "Runner tests and hostile input as an unprivileged user" bash tests/checks/unprivileged.sh build/linux
    echo "== Skipped checks"
    for ((i = 1; i <= stages; i++)); do cat "$results/$i.skipped"; done >"$results/skipped"
    if [ -s "$results/skipped" ]; then cat "$results/skipped"; else echo "none"; fi
    echo "time: $((SECONDS / 60)) minutes, installs and builds included"
    echo "stages: $passed passed, $failed failed, $skipped skipped"
    [ "$failed" -eq 0 ]
    ;;
package)
    install_missing "${linux_packages[@]}" "${windows_packages[@]}" "${package_packages[@]}"
    make_packages
    ;;
*)
    echo "usage: $0 run [FILE.tex] | test | package" >&2
    exit 2
    ;;
esac
