# Pictures of the launcher's window taken while the stand-ins run, and their judging: sourced by
# the checks of the status line on X11 (status_line.sh) and on Wayland (wayland.sh), which set
# the array picture_command (a command that, given a file's name last, writes a picture of the
# launcher's window alone to it) and have common.sh's fail.

take_picture() { "${picture_command[@]}" "$1"; }

# The stand-ins' command while they run: take_picture until the picture differs from the one
# taken before Run, for at most ten seconds. A launcher that paints its status only once the
# command has ended never gives another picture, so the last one equals the first.
# $1: the folder of the pictures; the command is written to $1/while-running.sh, as the stand-in
# runs it: "bash $1/while-running.sh NAME" makes $1/NAME.png.
write_picture_command() {
    local dir=$1
    {
        echo 'set -u'
        printf 'take_picture() { '
        printf '%q ' "${picture_command[@]}"
        printf '"$1"; }\n'
        cat <<EOS
for ((tries = 100; tries > 0; tries--)); do
    take_picture "$dir/\$1.png" || exit 1
    [ "\$(compare -metric AE "$dir/before.png" "$dir/\$1.png" null: 2>&1 || true)" = 0 ] || exit 0
    sleep 0.1
done
EOS
    } >"$dir/while-running.sh"
}

# Prints "X Y WIDTH HEIGHT" of the status line in the picture's pixels, from the template in the
# resource script $1 and the window's size: the window is the template's size in dialog units, so
# its size in pixels gives the dialog's base units exactly (x / 4 and y / 8), rounded as the
# dialog manager rounds.
status_rectangle() {
    local script=$1 width=$2 height=$3
    awk -v width="$width" -v height="$height" '
        function scale(v, base, d) { return int((v * base + int(d / 2)) / d) }
        / DIALOG / { split($0, a, ","); cx = a[3] + 0; cy = a[4] + 0 }
        /IDC_STATUS,/ {
            n = split($0, a, ",")
            x = a[n - 3] + 0; y = a[n - 2] + 0; w = a[n - 1] + 0; h = a[n] + 0
        }
        END {
            bx = int(width * 4 / cx + 0.5); by = int(height * 8 / cy + 0.5)
            print scale(x, bx, 4), scale(y, by, 8), scale(w, bx, 4), scale(h, by, 8)
        }' "$script"
}

# The box "WIDTHxHEIGHT+X+Y" around the pixels that differ between pictures $1 and $2, or
# nothing when none differs.
difference_box() {
    local box
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ] || return 0
    compare "$1" "$2" -compose src -highlight-color white -lowlight-color black "$1-mask.png" 2>/dev/null || true
    box=$(convert "$1-mask.png" -format '%@' info:)
    rm -f "$1-mask.png"
    printf '%s\n' "$box"
}

# The words that tesseract reads in the rectangle $2 ("X Y WIDTH HEIGHT") of picture $1, as one
# line; the rectangle is enlarged first, since the dialog's 8-point text is too small to read.
words_in() {
    local x y w h
    read -r x y w h <<<"$2"
    convert "$1" -crop "${w}x$h+$x+$y" +repage -scale 400% "$1-words.png"
    tesseract "$1-words.png" - --psm 7 2>/dev/null | tr -s ' \n' ' '
    rm -f "$1-words.png"
}

# Judges the pictures in folder $1 (before.png, running.png, splitting.png, after.png) against
# the status line of resource script $2: each picture taken while a stand-in ran differs from
# the one before Run only within the status line, where it reads the text that Run set before
# that command ("Running ... ", "Splitting ... "), and the two differ from each other and from
# the picture after the run ("Splitting Completed").
judge_status_pictures() {
    local dir=$1 script=$2 size name box sx sy sw sh bw bh bx by read_words
    local -A expected_word=([running]=Running [splitting]=Splitting)
    size=$(identify -format '%w %h' "$dir/before.png")
    read -r sx sy sw sh <<<"$(status_rectangle "$script" $size)"
    echo "window ${size/ /x}, status line ${sw}x$sh+$sx+$sy"
    for name in running splitting; do
        [ -e "$dir/$name.png" ] || fail "no picture was taken while the stand-in ran ($name)"
        box=$(difference_box "$dir/before.png" "$dir/$name.png")
        [ -n "$box" ] || fail "the window while the stand-in ran ($name) is as it was before Run: the status line shows nothing new"
        [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "could not read the difference's box \"$box\""
        bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
        echo "$name: pixels differ in ${box}"
        [ "$bx" -ge "$sx" ] && [ "$by" -ge "$sy" ] && [ $((bx + bw)) -le $((sx + sw)) ] &&
            [ $((by + bh)) -le $((sy + sh)) ] ||
            fail "while the stand-in ran ($name) the window changed at $box, outside the status line (${sw}x$sh+$sx+$sy)"
        read_words=$(words_in "$dir/$name.png" "$sx $sy $sw $sh")
        echo "$name: the status line reads \"$read_words\""
        [[ "$read_words" == *"${expected_word[$name]}"* ]] ||
            fail "while the stand-in ran ($name) the status line reads \"$read_words\", not \"${expected_word[$name]} ... \""
    done
    [ -n "$(difference_box "$dir/running.png" "$dir/splitting.png")" ] ||
        fail "the status line showed the same while pux and while zozozuze ran"
    for name in running splitting; do
        [ -n "$(difference_box "$dir/$name.png" "$dir/after.png")" ] ||
            fail "the status line while the stand-in ran ($name) is as it is after the run"
    done
}
