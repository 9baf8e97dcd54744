# Checks that every C++ source of src/, tests/, tools/, bench/ and fuzz/ follows .clang-format:
# clang-format must find nothing to change. Usage: formatted.sh SOURCE_DIR
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "SKIPPED: clang-format is not installed" >&2; exit 77; }
find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror
