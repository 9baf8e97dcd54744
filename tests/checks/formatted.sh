# Checks that every C++ source of src/, tests/, tools/, bench/ and fuzz/ follows .clang-format:
# clang-format must find nothing to change, and no line may be longer than its ColumnLimit, which
# clang-format itself does not enforce on comments, since it leaves them as they are written.
# Usage: formatted.sh SOURCE_DIR
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "SKIPPED: clang-format is not installed" >&2; exit 77; }
command -v perl >/dev/null || { echo "SKIPPED: perl is not installed" >&2; exit 77; }

limit=$(sed -n 's/^ColumnLimit: *\([0-9][0-9]*\) *$/\1/p' .clang-format)
[ -n "$limit" ] || { echo ".clang-format gives no ColumnLimit" >&2; exit 1; }

# Names each line of the files given that has more than $limit characters, as file:line; fails
# when there is one. Characters, not bytes, as clang-format counts columns of UTF-8 text.
lines_over_limit() {
    LIMIT=$limit perl -CSD -ne '
        chomp;
        if (length > $ENV{LIMIT}) {
            print "$ARGV:$.: ", length, " columns, more than $ENV{LIMIT}\n";
            $over = 1;
        }
        close ARGV if eof;
        END { exit($over ? 1 : 0) }' "$@"
}

# The check itself first, on a comment one character over the limit and a line of multi-byte
# characters just within it: only the first may be named.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
{
    printf '// %s\n' "$(printf "%$((limit - 2))s" '' | tr ' ' 'c')"
    printf '// %s\n' "$(printf "%$((limit - 3))s" '' | sed 's/ /é/g')"
} >"$probe/probe.cpp"
if found=$(lines_over_limit "$probe/probe.cpp"); then
    echo "the line-length check missed a comment of $((limit + 1)) characters" >&2
    exit 1
fi
[ "$found" = "$probe/probe.cpp:1: $((limit + 1)) columns, more than $limit" ] || {
    echo "the line-length check named the wrong lines of its probe: $found" >&2
    exit 1
}

sources=$(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
status=0
echo "$sources" | xargs clang-format --dry-run --Werror || status=1
lines_over_limit $sources || status=1
exit $status
