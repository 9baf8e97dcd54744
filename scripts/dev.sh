#!/bin/bash
# Sets up, builds and runs the PuX launcher on a Debian or Ubuntu machine.
#   scripts/dev.sh run [FILE.tex]   install what is missing, build the Linux launcher, start it
#   scripts/dev.sh test             install what is missing, build both builds, run every test
#   scripts/dev.sh package          install what is missing, write the Debian package and the
#                                   Windows archive into dist/
set -euo pipefail
# The launcher starts in the folder that the command was given from, so that the file names
# given to it, and the files that the translator writes, are where the user is.
caller=$PWD
CDPATH= cd -- "$(dirname -- "$0")/.."
root=$PWD

linux_packages=(cmake make g++ qt6-base-dev libgl-dev googletest libbenchmark-dev
                xvfb xauth xdotool imagemagick fonts-dejavu-core strace desktop-file-utils groff-base
                qt6-wayland)
windows_packages=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 wine64 perl)
# The sanitizer run and the fuzzers: clang with its runtimes, and llvm for symbolised traces;
# valgrind for the launcher's end-to-end run under memcheck.
check_packages=(clang clang-format libclang-rt-14-dev llvm valgrind)
# The packages: dpkg-shlibdeps (with file, which CPack uses to find the programs) computes the
# Depends, lintian checks the package, unzip lists the archive.
package_packages=(dpkg-dev file lintian unzip)
# The accessibility check: a session bus, the AT-SPI bus and registry, and a reader of the tree.
linux_packages+=(dbus at-spi2-core python3-pyatspi)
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
    passed=0 failed=0
    stage() {
        echo "== $1"
        shift
        if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    }
    stage "Linux build" xvfb-run -a ctest --preset linux
    stage "Windows build, under Wine" xvfb-run -a ctest --preset windows
    stage "Windows build, under 64-bit Wine (WoW64)" xvfb-run -a ctest --preset windows-wow64
    stage "Linux build under ASan and UBSan" xvfb-run -a ctest --preset asan
    stage "Fuzzers, 60 seconds each" bash fuzz/run-fuzzers.sh 60
    stage "The run command, from the folder of the TeX file" \
        bash tests/e2e/launcher_keys.sh file-and-options linux "$root/build/linux/tests/tools" \
        bash "$root/scripts/dev.sh" run
    stage "Package and archive: build, lintian, install, run, remove, contents" \
        bash tests/packages.sh
    stage "Runner tests and hostile input as an unprivileged user" bash tests/unprivileged.sh build/linux
    echo "stages: $passed passed, $failed failed"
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
