#!/bin/bash
# Runs a command as the unprivileged test user `puxtest`, for the checks that root would pass
# wrongly (unreadable files and folders) and for programs that refuse to run as root (wlroots
# compositors). Not root: the command runs as the caller, who is unprivileged already.
#
# Usage: as_unprivileged.sh [--reach PATH]... COMMAND [ARG...]
#   --reach PATH  the user must be able to read PATH: every folder above it gets search
#                 permission for others (only that; nothing is made readable or writable)
#
# As root the machine is left as it was found. The user is created when the first of the runs
# that may overlap starts, and removed, with its home folder, whatever it left in the temporary
# folders and any process it left running, when the last one ends; a user of that name that was
# there before is kept. The folders opened for --reach get their modes back at the same moment.
# What the runs share lies in a state folder under a lock: the process IDs of the runs, the
# folders changed with their former modes, and whether the user was made here. Runs that died
# without cleaning up are dropped from the list by the next run, which then cleans up for them.
#
# Each run gets a private runtime folder (XDG_RUNTIME_DIR, mode 700), removed after it. The
# caller's environment is kept but for the user-specific parts (HOME, USER, LOGNAME,
# XDG_RUNTIME_DIR, and the session bus address, which belongs to root). Root's X authority file
# is closed to the user, so a command that needs a display starts its own.
set -euo pipefail

user=puxtest
state=/run/pux-gui-test-user
reach=()
while [ "${1:-}" = --reach ]; do
    reach+=("$2")
    shift 2
done
[ $# -gt 0 ] || { echo "usage: $0 [--reach PATH]... COMMAND [ARG...]" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

# Takes the state's lock on descriptor 9. The last run removes the state folder, lock and all,
# so a run that was waiting for the lock of a removed folder starts again with a new one.
lock_state() {
    while :; do
        mkdir -p -m 700 "$state"
        # Braces: a redirection of exec itself would stay on the shell's standard error.
        { exec 9>>"$state/lock"; } 2>/dev/null || continue  # removed between the two
        flock 9
        [ "$(stat -c %i "$state/lock" 2>/dev/null)" != "$(stat -L -c %i /proc/self/fd/9)" ] || return 0
        exec 9>&-
    done
}

# The runs in the list that are still alive, this one left out.
live_runs() {
    local pid
    [ -e "$state/runs" ] || return 0
    while read -r pid; do
        [ "$pid" = $$ ] || ! kill -0 "$pid" 2>/dev/null || echo "$pid"
    done <"$state/runs"
}

# Everything the first run did, undone by the last: the folders' modes, in the reverse order
# of their change, then the user, if it was made here.
undo_all() {
    local mode dir uid
    if [ -e "$state/modes" ]; then
        tac "$state/modes" | while read -r mode dir; do
            chmod "$mode" "$dir" || true
        done
    fi
    if [ -e "$state/made-user" ] && uid=$(id -u "$user" 2>/dev/null); then
        # Only the processes of this PID namespace: a container on the same kernel (a chroot
        # of the machine's own, say) may have a user of the same number, whose processes the
        # host sees too, and they are not ours to end.
        pkill --ns $$ --nslist pid -KILL -U "$uid" 2>/dev/null || true
        local left
        for ((tries = 50; tries > 0; tries--)); do
            left=$(pgrep --ns $$ --nslist pid -d , -U "$uid" 2>/dev/null) || break
            ps -o stat= -p "$left" | grep -qv '^Z' || break
            sleep 0.1
        done
        # What the user left in the temporary folders: its own entries there, and its sockets
        # in the X and ICE folders. Not deeper: a chroot kept in /var/tmp has a /tmp of its
        # own, where a user of the same number may be working.
        find /tmp /var/tmp /dev/shm /tmp/.X11-unix /tmp/.ICE-unix -xdev -mindepth 1 -maxdepth 1 \
            -user "$uid" -exec rm -rf {} + 2>/dev/null || true
        # Where the system's first process reaps no orphans (some containers' init does not),
        # the user's processes that outlived their parents stay as zombies for good, and a
        # plain userdel refuses a user who still has processes; zombies hold nothing.
        userdel --force --remove "$user" 2>/dev/null || userdel --force "$user"
    fi
    rm -f "$state/modes" "$state/made-user" "$state/runs"
}

lock_state
if [ -z "$(live_runs)" ]; then
    undo_all  # what runs that died left behind
fi
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/bash --user-group "$user"
    : >"$state/made-user"
fi
{ live_runs; echo $$; } >"$state/runs.new"
mv "$state/runs.new" "$state/runs"
# Search permission down to each path the command must reach, so that a clone under /root (or
# any folder closed to others) still serves.
for path in "${reach[@]}"; do
    dir=$(readlink -f "$path")
    [ -d "$dir" ] || dir=$(dirname "$dir")
    while [ "$dir" != / ]; do
        case "$(stat -c %A "$dir")" in
        *[xt]) ;;
        *)
            echo "$(stat -c %a "$dir") $dir" >>"$state/modes"
            chmod o+x "$dir"
            ;;
        esac
        dir=$(dirname "$dir")
    done
done
exec 9>&-

runtime=$(mktemp -d "/tmp/puxtest-runtime.XXXXXX")
finish() {
    rm -rf "$runtime"
    lock_state
    if [ -z "$(live_runs)" ]; then
        undo_all
        rm -rf "$state"
    else
        live_runs >"$state/runs.new"
        mv "$state/runs.new" "$state/runs"
    fi
    exec 9>&-
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
uid=$(id -u "$user")
home=$(getent passwd "$user" | cut -d: -f6)
chown "$user:" "$runtime"
chmod 700 "$runtime"

status=0
setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups \
    env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" USER="$user" LOGNAME="$user" \
        XDG_RUNTIME_DIR="$runtime" "$@" || status=$?
exit $status
