#!/bin/bash
# Runs a command as the unprivileged test user `puxtest`, for the checks that root would pass
# wrongly (unreadable files and folders) and for programs that refuse to run as root (wlroots
# compositors). Not root: the command runs as the caller, who is unprivileged already.
#
# Usage: as-unprivileged.sh [--reach PATH]... COMMAND [ARG...]
#   --reach PATH  the user must be able to read PATH: every folder above it gets search
#                 permission for others (only that; nothing is made readable or writable)
#
# As root the user is created on first use. It gets a home folder of its own and a private
# runtime folder (XDG_RUNTIME_DIR, mode 700), made afresh for each run and removed after it.
# The caller's environment is kept but for the user-specific parts (HOME, USER, LOGNAME,
# XDG_RUNTIME_DIR, and the session bus address, which belongs to root). Root's X authority
# file is closed to the user, so a command that needs a display starts its own.
set -euo pipefail

user=puxtest
reach=()
while [ "${1:-}" = --reach ]; do
    reach+=("$2")
    shift 2
done
[ $# -gt 0 ] || { echo "usage: $0 [--reach PATH]... COMMAND [ARG...]" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

if ! id -u "$user" >/dev/null 2>&1; then
    # Another test may be creating the user at the same moment; then it exists all the same.
    useradd --create-home --shell /bin/bash --user-group "$user" || id -u "$user" >/dev/null
fi
uid=$(id -u "$user")
home=$(getent passwd "$user" | cut -d: -f6)

# Search permission down to each path the command must reach, so that a clone under /root (or
# any folder closed to others) still serves.
for path in "${reach[@]}"; do
    dir=$(readlink -f "$path")
    [ -d "$dir" ] || dir=$(dirname "$dir")
    while [ "$dir" != / ]; do
        case "$(stat -c %A "$dir")" in
        *[xt]) ;;
        *) chmod o+x "$dir" ;;
        esac
        dir=$(dirname "$dir")
    done
done

runtime=$(mktemp -d "/tmp/puxtest-runtime.XXXXXX")
chown "$user:" "$runtime"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

status=0
setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups \
    env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" USER="$user" LOGNAME="$user" \
        XDG_RUNTIME_DIR="$runtime" "$@" || status=$?
exit $status
