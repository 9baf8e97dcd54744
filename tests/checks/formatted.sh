# Checks that every C++ source of src/, tests/, tools/, bench/ and fuzz/ follows .clang-format:
# clang-format must find nothing to change, and no line may be longer than its ColumnLimit, which
# clang-format itself does not enforce on comments, since it leaves them as they are written.
# Usage: formatted.sh SOURCE_DIR
set -eu
. "$(dirname "$0")/../../scripts/library.sh"
cd "$1"
require_tools clang-format perl

limit=$(sed -n 's/^ColumnLimit: *\([0-9][0-9]*\) *$/\1/p' .clang-format)
[ -n "$limit" ] || fail ".clang-format gives no ColumnLimit"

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
    fail "the line-length check missed a comment of $((limit + 1)) characters"
fi
[ "$found" = "$probe/probe.cpp:1: $((limit + 1)) columns, more than $limit" ] ||
    fail "the line-length check named the wrong lines of its probe: $found"

# The formatters of the Debian releases differ in details: say which one judged.
echo "formatted as $(clang-format --version | sed 's/^ *//')"
sources=$(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
status=0
echo "$sources" | xargs clang-format --dry-run --Werror || status=1
lines_over_limit $sources || status=1
exit $status
