#!/bin/bash
# Sets up, builds and runs the PuX launcher on a Debian or Ubuntu machine.
#   scripts/dev.sh run [FILE.tex]   install what is missing, build the Linux launcher, start it
#   scripts/dev.sh test             install what is missing, build both builds, run every test
set -euo pipefail
cd "$(dirname "$0")/.."

linux_packages=(cmake make g++ qt6-base-dev libgl-dev googletest libbenchmark-dev
                xvfb xauth xdotool imagemagick fonts-dejavu-core strace desktop-file-utils groff-base)
windows_packages=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 perl)
# The sanitizer run and the fuzzers: clang with its runtimes, and llvm for symbolised traces;
# valgrind for the launcher's end-to-end run under memcheck.
check_packages=(clang libclang-rt-14-dev llvm valgrind)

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

case "${1:-}" in
run)
    shift
    install_missing "${linux_packages[@]}"
    build linux
    exec ./build/linux/pux-gui "$@"
    ;;
test)
    install_missing "${linux_packages[@]}" "${windows_packages[@]}" "${check_packages[@]}"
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
    stage "Linux build under ASan and UBSan" xvfb-run -a ctest --preset asan
    stage "Fuzzers, 60 seconds each" bash fuzz/run-fuzzers.sh 60
    stage "Runner tests and hostile input as an unprivileged user" bash tests/unprivileged.sh build/linux
    echo "stages: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    ;;
*)
    echo "usage: $0 run [FILE.tex] | test" >&2
    exit 2
    ;;
esac
