#!/bin/bash
# Checks the installed start-in-file-folder script, which the desktop entry starts: it enters
# the folder of an absolute file name, and for any other start (no file, a relative name, a
# folder that cannot be entered) it stays where it was started; in every case the launcher gets
# its arguments unchanged. The installed launcher is replaced by a stand-in that records the
# folder it runs in and its arguments.
# Usage: start_in_file_folder.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/library.sh"

build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-starter.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    exit 1
fi
starter=$prefix/libexec/pux-gui/start-in-file-folder
log=$scratch/launcher.log
cat >"$prefix/bin/pux-gui" <<'STAND_IN'
#!/bin/sh
{ pwd; for argument; do printf '%s\n' "$argument"; done; } >"$PUX_STARTER_LOG"
STAND_IN
export PUX_STARTER_LOG=$log

start="$scratch/start here"
folder="$scratch/Thesis wörk"
mkdir -p "$start/sub dir" "$folder"
touch "$folder/paper.tex" "$start/sub dir/paper.tex"

# Each case: its name, the folder the launcher must run in, then the script's arguments. Run
# from $start.
check() {
    local name=$1 expected=$2
    shift 2
    rm -f "$log"
    (cd "$start" && "$starter" "$@") || { count_failure "$name: the script failed"; return; }
    local lines=()
    mapfile -t lines <"$log"
    if ! [ "${lines[0]}" -ef "$expected" ]; then
        count_failure "$name: the launcher ran in \"${lines[0]}\", not in \"$expected\""
    elif [ "${lines[*]:1}" != "$*" ] || [ $((${#lines[@]} - 1)) -ne $# ]; then
        count_failure "$name: the launcher got \"${lines[*]:1}\", not \"$*\""
    fi
}
check "absolute name" "$folder" "$folder/paper.tex"
check "relative name in a folder" "$start" "sub dir/paper.tex"
check "relative name with ./" "$start" "./sub dir/paper.tex"
check "a file at the root" / /x.tex
check "no file" "$start"
check "a folder that does not exist" "$start" "$scratch/nowhere/paper.tex"
check "a name and a further argument" "$folder" "$folder/paper.tex" "--x"

end_with_failures
echo "PASS: the script enters the folder of an absolute name only, and passes its arguments on"
