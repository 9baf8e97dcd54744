#!/bin/bash
# Sets up, builds and runs the PuX launcher on a Debian or Ubuntu machine.
#   scripts/dev.sh run [FILE.tex]   install what is missing, build the Linux launcher, start it
#   scripts/dev.sh check            the quick check: build the Linux launcher, run its unit tests
#                                   and the format check
#   scripts/dev.sh test             install what is missing, build both builds, run every test
#   scripts/dev.sh package          install what is missing, write the Debian package, the
#                                   Windows archive and the Windows installer into dist/, with
#                                   their SHA256SUMS (and its OpenPGP signature, given a key)
set -euo pipefail
# The launcher starts in the folder that the command was given from, so that the file names
# given to it, and the files that the translator writes, are where the user is.
caller=$PWD
CDPATH= cd -- "$(dirname -- "$0")/.."
root=$PWD
source scripts/library.sh
source scripts/test-report.sh

# Every package that a command may install, once: its name, its stage, and why it is needed.
# The stages: linux, the Linux launcher (run, test and package install it); windows, the Windows
# build (test and package); package, the Debian package and the Windows archive (test and
# package); check, what only the checks use (test); quick, what the quick check adds to the
# Linux launcher (check and test). "recommended": the Debian package recommends it.
# Every name is the same package on Debian 12 and Debian 13; the one place where the releases'
# names differ is a package named for its version (clang's runtimes: libclang-rt-14-dev on 12,
# -19- on 13), so the table takes the unversioned name, which each release has for its own.
# read -d '' takes the whole text and then fails, finding no NUL at its end.
read -r -d '' package_table <<'EOF' || true
cmake                               linux    configures and drives both builds
make                                linux    builds what cmake configures
g++                                 linux    compiles the Linux launcher and its tests
qt6-base-dev                        linux    Qt 6 Widgets, the Linux side of the seam
libgl-dev                           linux    the OpenGL headers that Qt 6 Gui asks for
googletest                          linux    the test suite, built from its sources for both builds
libbenchmark-dev                    linux    the benchmarks
xvfb                                linux    the tests' private X displays
xauth                               linux    xvfb-run's display authority
xdotool                             linux    types at the real launcher as a user does
x11-utils                           linux    xmodmap, xwininfo and xprop of the end-to-end checks
imagemagick                         linux    compares the pictures of the icons and of the dialog
fonts-dejavu-core                   linux    the sans-serif font that the dialog is laid out in
strace                              linux    counts the file system calls of a composition
desktop-file-utils                  linux    validates the desktop entry
groff-base                          linux    formats the manual page
qt6-wayland                         linux    Qt's wayland platform
dbus                                linux    the session bus of the accessibility and chooser checks
at-spi2-core                        linux    the AT-SPI bus and registry that screen readers use
python3-pyatspi                     linux    reads the accessibility tree as a screen reader does
appstream                           linux    validates the AppStream metainfo that software centres read
qt6-gtk-platformtheme               linux    GTK's file chooser on GNOME-like desktops; recommended
qt6-translations-l10n               linux    Qt's own dialogs in the user's language; recommended
g++-mingw-w64-i686-posix            windows  compiles the 32-bit Windows program, posix thread model
binutils-mingw-w64-i686             windows  windres and the Windows linker
wine                                windows  runs the Windows build's tests
wine32:i386                         windows  32-bit Wine
wine64                              windows  64-bit Wine, for the WoW64 run
perl                                windows  mends the class names of the compiled dialog templates
dpkg-dev                            package  dpkg-shlibdeps computes the Debian package's Depends
file                                package  CPack finds the programs to strip with it
lintian                             package  checks the Debian package
unzip                               package  lists the Windows archive
wixl                                package  writes the Windows installer
msitools                            package  msiextract, msiinfo and msibuild: the installer's files and tables
osslsigncode                        package  signs the Windows program and installer
gpg                                 package  signs SHA256SUMS with the release's OpenPGP key
gpg-agent                           package  holds the OpenPGP key while gpg signs with it
openssl                             package  reads the signing certificate; makes the tests' own
python3                             package  rewrites the archive and sets the installer's codes and times
clang                               check    the sanitizer build and the fuzzers
libclang-rt-dev                     check    clang's sanitizer and fuzzer runtimes, of the release's clang
llvm                                check    symbolised traces of the sanitizers
gpgv                                check    checks the OpenPGP signature of SHA256SUMS
valgrind                            check    the launcher's end-to-end run under memcheck
qt6-xdgdesktopportal-platformtheme  check    Qt's theme that opens the desktop portal's chooser
xdg-desktop-portal                  check    the desktop portal
xdg-desktop-portal-gtk              check    the portal's GTK back end, which draws its chooser
locales                             check    the sources of the German locale of the chooser check
xterm                               check    the terminal of the desktop entry check
libglib2.0-bin                      check    gio, which launches the desktop entry
x11-xserver-utils                   check    xrdb, for the layout check on a 192 dpi X screen
sway                                check    a headless wlroots compositor for the Wayland checks
wtype                               check    keys on Wayland
grim                                check    pictures on Wayland
tesseract-ocr                       check    reads the status line in the pictures of the window
tesseract-ocr-eng                   check    the English words that tesseract reads
diffoscope-minimal                  check    shows where two builds of the packages differ
procps                              check    ps and pkill of the desktop entry check and the test user's clean-up
ccache                              quick    compiles the sources of the test builds once
clang-format                        quick    the check that the sources are formatted
EOF

# Prints the packages of the stages given, one a line.
packages_of() {
    local stages=" $* " name stage why
    while read -r name stage why; do
        if [ -n "$name" ] && [[ "$stages" == *" $stage "* ]]; then echo "$name"; fi
    done <<<"$package_table"
}

# Installs the packages of the stages given that are not there yet; does nothing when all of
# them are.
install_missing() {
    local missing=() p
    # A package whose triggers wait (another install on the machine is running them, as the
    # package check's does beside the other stages) is installed and usable all the same.
    for p in $(packages_of "$@"); do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
            grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    case " ${missing[*]} " in
        *":i386 "*) dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386 ;;
    esac
    local started=$SECONDS before
    before=$(dpkg-query -W -f='${Status}\n' 2>/dev/null | grep -c ' installed$' || true)
    # Another install on the machine (another clone's test command) is waited for, not failed on.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
        --no-install-recommends "${missing[@]}" </dev/null
    echo "Installed ${#missing[@]} of the table's packages, $(($(dpkg-query -W -f='${Status}\n' | grep -c ' installed$') - before))" \
        "packages in all, in $((SECONDS - started)) s"
}

# The test builds compile through ccache where it is installed, so that sources compiled once
# with the same flags are not compiled again, by a later run or another clone (CMake takes the
# launcher from these variables when it first configures a build folder). The package builds
# never do: the reproducibility check compares two builds that each compiled everything.
use_compiler_cache() {
    command -v ccache >/dev/null || return 0
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    # Paths inside the clone are hashed relative to it, so that clones in other folders share.
    export CCACHE_BASEDIR=$root
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

# Writes DIR/pux-gui-VERSION-win32.msi from the files that went into the archive (signed, when
# a certificate is given), and signs the installer itself.
make_installer() {
    local version homepage msi
    version=$(sed -n 's/^project(pux-gui VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    homepage=$(sed -n 's/^project(pux-gui .*HOMEPAGE_URL "\([^"]*\)".*/\1/p' CMakeLists.txt)
    msi=build/package-windows/pux-gui-$version-win32.msi
    bash packaging/make-msi.sh "$msi" "$version" build/package-windows/release-files "$homepage"
    bash packaging/sign.sh "$msi"
    cp "$msi" "$1/"
}

# Writes dist/pux-gui_VERSION_ARCH.deb, dist/pux-gui-VERSION-win32.zip and the installer from
# release builds of their own, without the tests: the Linux one with the flags that Debian
# builds its packages with, CPack stripping both programs; then dist/SHA256SUMS, and its
# OpenPGP signature dist/SHA256SUMS.asc when a key is given.
make_packages() {
    # A certificate or a key that cannot be used stops the packaging here, before any package
    # is written.
    bash packaging/sign.sh check
    # CPack's archive writer converts file names through the locale's character set, and the
    # POSIX locale that a container or a cron job runs in cannot spell a folder named outside
    # ASCII: then the packaging runs in C.UTF-8, which every Debian has. A locale that is
    # UTF-8 already is kept; the packages' bytes depend on neither.
    if ! locale_is_utf8; then
        export LC_ALL=C.UTF-8
    fi
    # Every time that the packages embed is the last commit's, so that one commit gives one set
    # of bytes; a release build that names its own time keeps it.
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
    export SOURCE_DATE_EPOCH
    # The folders that installing creates, and the files that CPack writes, take their modes
    # from the umask: the packages' must not depend on the builder's.
    umask 022
    # Every hardening feature, read-only relocations bound at start included.
    local DEB_BUILD_MAINT_OPTIONS=hardening=+all
    export DEB_BUILD_MAINT_OPTIONS
    # The files are made in a staging folder, and enter dist/ only once every one is made and
    # signed: a packaging that fails part of the way leaves dist/ as it was.
    local staging=build/package-staging
    rm -rf "$staging"
    # The package builds compile everything themselves, never through a compiler cache: CMake
    # would take a launcher from the environment (the test command's, for one) whatever the
    # command line says.
    unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER CCACHE_BASEDIR
    mkdir -p "$staging"
    cmake -S . -B build/package-linux -DCMAKE_BUILD_TYPE=Release -DPUX_TESTS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= \
        -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
    cmake --build build/package-linux -j 8
    (cd build/package-linux && rm -f pux-gui_*.deb && cpack -G DEB)
    cp build/package-linux/pux-gui_*.deb "$staging/"
    cmake -S . -B build/package-windows --toolchain cmake/mingw-w64-i686.cmake \
        -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= \
        -DCMAKE_BUILD_TYPE=Release -DPUX_TESTS=OFF >/dev/null
    cmake --build build/package-windows -j 8
    (cd build/package-windows && rm -f pux-gui-*-win32.zip && cpack -G ZIP)
    cp build/package-windows/pux-gui-*-win32.zip "$staging/"
    make_installer "$staging"
    write_checksums "$staging"
    bash packaging/sign.sh checksums "$staging/SHA256SUMS"
    mkdir -p dist
    # An earlier release's signature goes too: beside new sums it would only fail to verify.
    rm -f dist/SHA256SUMS dist/SHA256SUMS.asc dist/pux-gui_*.deb dist/pux-gui-*-win32.zip \
        dist/pux-gui-*-win32.msi
    mv "$staging"/* dist/
    ls -l dist/pux-gui_*.deb dist/pux-gui-*-win32.zip dist/pux-gui-*-win32.msi
    cat dist/SHA256SUMS
    [ ! -e dist/SHA256SUMS.asc ] || echo "dist/SHA256SUMS.asc: its OpenPGP signature"
}

# Writes DIR/SHA256SUMS for every other file in DIR, in the form that `sha256sum -c` reads when
# run in DIR.
write_checksums() {
    (cd "$1" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort |
        xargs -r -d '\n' sha256sum -- >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
}

case "${1:-}" in
run)
    shift
    install_missing linux
    build linux
    cd "$caller"
    exec "$root/build/linux/pux-gui" "$@"
    ;;
test)
    install_missing linux windows package check quick
    use_compiler_cache
    # The checks spell file names in every script, which the POSIX locale of an empty
    # environment (a container's, a cron job's) cannot: then they run in C.UTF-8. A locale
    # that a check needs of its own, it sets itself.
    if ! locale_is_utf8; then
        export LANG=C.UTF-8
    fi
    # Each stage's output, JUnit file (CTest stages), skipped checks, exit status and time in
    # seconds are kept here, under the stage's number.
    results=$root/build/test-results
    rm -rf "$results"
    mkdir -p "$results"
    stage_names=(
        [0]="Builds: Linux, Windows, sanitizers, fuzzers"
        [1]="Linux build"
        [2]="Windows build, under Wine"
        [3]="Windows build, under 64-bit Wine (WoW64)"
        [4]="Linux build under ASan and UBSan"
        [5]="Fuzzers, 60 seconds each"
        [6]="The run command, from the folder of the TeX file"
        [7]="Package and archive: lintian, install, run, remove, contents"
        [8]="Packages rebuilt bit for bit from two clones, times, zones, locales, users"
        [9]="Runner tests and hostile input as an unprivileged user"
    )
    # Runs stage $1, the command that follows, with its output kept and shown whole once the
    # stage has ended, so that stages running side by side do not interleave.
    run_stage() {
        local number=$1 name=${stage_names[$1]} status start=$SECONDS
        shift
        set +e
        "$@" </dev/null >"$results/$number.out" 2>&1
        status=$?
        set -e
        record_stage "$results" "$number" "$name" "$status" $((SECONDS - start))
        {
            flock 8
            echo "== $name: $(stage_outcome "$results" "$number"), $(minutes "$(cat "$results/$number.seconds")")"
            cat "$results/$number.out"
        } 8>>"$results/output.lock"
    }
    # A CTest preset under an X display of its own, its tests as many at a time as the presets
    # and their locks allow. -noreset: an Xvfb resets whenever its last client leaves, and a
    # client that connects meanwhile fails, as Wine's processes of one test may while those of
    # the last one end.
    ctest_under_x() {
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
            ctest --preset "$1" --output-junit "$results/$2.xml" --test-output-size-passed 1048576 \
            --parallel "$test_jobs"
    }
    build_all() {
        build linux && build windows && build asan &&
            cmake --preset fuzz >/dev/null && cmake --build --preset fuzz
    }
    # Most checks wait on a window, on Wine or on a timer rather than on a core: so the stages
    # run in four lanes side by side (each Windows suite, in Wine prefixes of its own; the
    # Linux suites; the packages), with the fuzzers beside them, and a suite runs as many tests
    # at a time as there are cores. What needs the whole CPU for long (the fuzzers, the
    # reproducibility check's two builds) runs at a lower priority, so that it takes what the
    # waiting checks leave, and their timers keep their margins.
    test_jobs=${PUX_TEST_JOBS:-$(nproc)}
    run_stage 0 build_all
    if [ "$(stage_outcome "$results" 0)" = passed ]; then
        run_stage 2 ctest_under_x windows 2 &
        run_stage 3 ctest_under_x windows-wow64 3 &
        (
            run_stage 1 ctest_under_x linux 1
            run_stage 4 ctest_under_x asan 4
            run_stage 6 bash tests/e2e/launcher_keys.sh file-and-options linux "$root/build/linux/tests/tools" \
                bash "$root/scripts/dev.sh" run
        ) &
        (
            # The package check looks at the bytes that the first of the two builds wrote.
            run_stage 8 nice -n 10 bash tests/checks/reproducible.sh "$results/dist"
            run_stage 7 bash tests/checks/packages.sh "$results/dist"
            run_stage 9 bash tests/checks/unprivileged.sh build/linux
        ) &
        run_stage 5 nice -n 19 bash fuzz/run-fuzzers.sh 60 &
        wait
    fi
    report_stages "$results" "$SECONDS" "${stage_names[@]}"
    ;;
check)
    install_missing linux quick
    use_compiler_cache
    build linux
    status=0
    ctest --preset linux --label-regex '^(unit|format)$' --parallel "$((2 * $(nproc)))" || status=$?
    echo "Not run by the quick check: the end-to-end checks, the Windows build and its tests under"
    echo "Wine, the sanitizer build, the fuzzers and the packages. bash scripts/dev.sh test runs them all."
    exit $status
    ;;
package)
    # A relative certificate or key path names a file of the folder that the command was given
    # from; the packaging's steps run in other folders, so each is made absolute here, once.
    if [ -n "${PUX_SIGNING_PFX:-}" ] && [[ "$PUX_SIGNING_PFX" != /* ]]; then
        export PUX_SIGNING_PFX=$caller/$PUX_SIGNING_PFX
    fi
    if [ -n "${PUX_SIGNING_KEY:-}" ] && [[ "$PUX_SIGNING_KEY" != /* ]]; then
        export PUX_SIGNING_KEY=$caller/$PUX_SIGNING_KEY
    fi
    install_missing linux windows package
    make_packages
    ;;
*)
    echo "usage: $0 run [FILE.tex] | check | test | package" >&2
    exit 2
    ;;
esac
