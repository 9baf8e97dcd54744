#!/bin/bash
# Installs the Linux build into a fresh prefix and checks the desktop integration: the program,
# a valid desktop entry and the script it starts, the icons (at 48 x 48 the Windows icon's
# picture pixel for pixel on a transparent square, scaled down for the smaller sizes) and the
# compressed manual page, with its sections and the project's address.
# Usage: install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/library.sh"

build=$1 source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    exit 1
fi

program=$prefix/bin/pux-gui
entry=$prefix/share/applications/org.example.pux_gui.desktop
icons=$prefix/share/icons/hicolor
manual=$prefix/share/man/man1/pux-gui.1.gz

starter=$prefix/libexec/pux-gui/start-in-file-folder

[ -x "$program" ] || count_failure "no program at bin/pux-gui"
if [ ! -x "$starter" ]; then
    count_failure "no script at libexec/pux-gui/start-in-file-folder"
else
    # It starts the installed program, and is a plain POSIX shell script.
    grep -qxF "exec '$program' \"\$@\"" "$starter" || count_failure "the script does not start $program: $(cat "$starter")"
    sh -n "$starter" || count_failure "the script is not valid for /bin/sh"
fi

if [ ! -f "$entry" ]; then
    count_failure "no desktop entry at share/applications/org.example.pux_gui.desktop"
else
    if command -v desktop-file-validate >/dev/null; then
        report=$(desktop-file-validate "$entry" 2>&1) || count_failure "desktop-file-validate: $report"
        [ -z "$report" ] || count_failure "desktop-file-validate: $report"
    else
        note_skip "the desktop entry's validation: desktop-file-validate is not installed"
    fi
    # The keys that make the entry start the launcher on a TeX file, in a terminal, with its icon;
    # it starts the launcher through the script that enters the file's folder.
    for line in '[Desktop Entry]' 'Type=Application' "Exec=$starter %f" 'Terminal=true' \
                'MimeType=text/x-tex;' 'Icon=pux-gui'; do
        grep -qxF "$line" "$entry" || count_failure "the desktop entry lacks the line $line"
    done
    grep -q '^Name=.' "$entry" || count_failure "the desktop entry has no Name"
    grep -q '^Categories=.*;$' "$entry" || count_failure "the desktop entry has no Categories list"
fi

# PNG signature, then the header chunk with width and height as 32-bit big-endian numbers.
png_size_of() {
    local head
    head=$(od -An -v -tx1 -N 24 "$1" | tr -d ' \n')
    if [ "${head:0:16}" != 89504e470d0a1a0a ] || [ "${head:24:8}" != 49484452 ]; then
        echo "not a PNG file"
    else
        echo "$((16#${head:32:8}))x$((16#${head:40:8}))"
    fi
}

for size in 16 24 32 48; do
    icon=$icons/${size}x${size}/apps/pux-gui.png
    if [ ! -f "$icon" ]; then
        count_failure "no icon at share/icons/hicolor/${size}x${size}/apps/pux-gui.png"
        continue
    fi
    found=$(png_size_of "$icon")
    [ "$found" = "${size}x${size}" ] || count_failure "the ${size}x${size} icon is $found"
done

icon=$icons/48x48/apps/pux-gui.png
if ! command -v convert >/dev/null || ! command -v compare >/dev/null; then
    note_skip "the icons' pictures: imagemagick is not installed"
elif [ -f "$icon" ]; then
    # The picture must be the Windows icon's, pixel for pixel, centred on a transparent surround.
    geometry=$(identify -format '%wx%h' "$source/resources/pux-gui.ico")
    width=${geometry%x*} height=${geometry#*x}
    left=$(((48 - width) / 2)) top=$(((48 - height) / 2))
    convert "$icon" -crop "${geometry}+${left}+${top}" +repage "$scratch/picture.png"
    differing=$(compare -metric AE "$scratch/picture.png" "$source/resources/pux-gui.ico" null: 2>&1) || true
    [ "$differing" = 0 ] || count_failure "the icon's picture differs from the Windows icon: $differing"
    opaque_outside=$(convert "$icon" txt:- | awk -F'[,:() ]+' -v l="$left" -v t="$top" -v w="$width" -v h="$height" '
        NR > 1 && ($1 < l || $1 >= l + w || $2 < t || $2 >= t + h) && $6 != 0 { n++ }
        END { print n + 0 }')
    [ "$opaque_outside" = 0 ] || count_failure "$opaque_outside pixels around the icon's picture are not transparent"
    # The smaller ones must be the picture scaled down: against ImageMagick's own scaling, the
    # edges of a smooth scaler differ by about 0.14 (root mean square, 0 to 1); an empty,
    # mirrored or other picture lies beyond 0.2.
    for size in 16 24 32; do
        icon=$icons/${size}x${size}/apps/pux-gui.png
        [ -f "$icon" ] || continue
        convert "$source/resources/pux-gui.ico" -background none -filter Triangle \
            -resize "${size}x${size}" -gravity northwest -extent "${size}x${size}" "$scratch/scaled.png"
        distance=$(compare -metric RMSE "$icon" "$scratch/scaled.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
        awk -v d="$distance" 'BEGIN { exit !(d != "" && d + 0 < 0.2) }' ||
            count_failure "the ${size}x${size} icon is not the picture scaled down (distance $distance)"
    done
fi

if [ ! -f "$manual" ]; then
    count_failure "no manual page at share/man/man1/pux-gui.1.gz"
elif ! gzip -t "$manual" 2>/dev/null; then
    count_failure "the manual page is not compressed with gzip"
elif ! command -v groff >/dev/null; then
    note_skip "the manual page's formatting: groff is not installed"
else
    # The page as a terminal shows it, in plain characters: grotty's old output (-c) without its
    # bold, underlining and overstriking (-b -u -o). Left to itself, Debian's groff 1.22 writes
    # bold by overstriking and 1.23 with SGR escapes, and either hides a heading from a match.
    manual_text() {
        LC_ALL=C.UTF-8 groff -man -Tutf8 -P-c -P-b -P-u -P-o "$1" 2>/dev/null
    }
    # Prints each section of the five that every page must have and the page lacks. A section's
    # heading is a line of its own at the left margin: the text, and the headings of
    # subsections, are indented.
    missing_sections() {
        local text section
        text=$(manual_text "$1")
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS'; do
            grep -qxF "$section" <<<"$text" || echo "$section"
        done
    }
    # The reading must see the sections that a page has and miss those that it has not, under
    # this machine's groff: small pages, each with what the reading must report missing.
    complete=$'.SH NAME\nt \\- a test\n.SH SYNOPSIS\n.B t\n.SH DESCRIPTION\nText.\n'
    complete+=$'.SH OPTIONS\nNone.\n.SH "EXIT STATUS"\n0.\n'
    without_status=${complete%%.SH \"EXIT STATUS\"*}
    cases=(
        ''              "$complete"
        'EXIT STATUS'   "$without_status"
        'EXIT STATUS'   "$without_status"$'.SS "EXIT STATUS"\n0.\n'
        'EXIT STATUS'   "$without_status"$'.SH NOTES\nEXIT STATUS\n.br\n0.\n'
        'NAME'          "${complete/.SH NAME/.SH NAMES}"
    )
    for ((i = 0; i < ${#cases[@]}; i += 2)); do
        printf '.TH T 1\n%s' "${cases[i + 1]}" >"$scratch/case.1"
        found=$(missing_sections "$scratch/case.1" | paste -sd,)
        [ "$found" = "${cases[i]}" ] ||
            count_failure "in a test page, the check finds missing '$found', not '${cases[i]}':" \
                "$(manual_text "$scratch/case.1")"
    done

    gzip -dc "$manual" >"$scratch/pux-gui.1"
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$scratch/pux-gui.1" 2>&1)
    [ -z "$warnings" ] || count_failure "the manual page does not format cleanly: $warnings"
    text=$(manual_text "$scratch/pux-gui.1")
    ! grep -q $'[\x08\x1b]' <<<"$text" || count_failure "groff's text of the manual page still holds terminal codes"
    while read -r section; do
        count_failure "the manual page has no $section section"
    done < <(missing_sections "$scratch/pux-gui.1")
    # The page names the project's address that the build was configured with, as typed.
    homepage=$(sed -n 's/^CMAKE_PROJECT_HOMEPAGE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
    if [ -z "$homepage" ]; then
        count_failure "the build in $build names no project address (HOMEPAGE_URL in project())"
    else
        grep -qF "$homepage" <<<"$text" || count_failure "the manual page does not show the address $homepage"
    fi
fi

end_with_failures
echo "PASS: installed program, desktop entry, icons and manual page"
