#!/bin/bash
# Runs the README's two set-up commands on fresh minimal Debian roots, as a new developer and as
# CI would: `dev.sh run paper.tex` as a user with sudo rights, then `dev.sh test` as root; prints
# what each installed and how long it took, and removes the root again. By default it does so on
# every supported release, Debian 12 and 13, side by side, each in a root and namespaces of its
# own; each release's lines are prefixed with its number, and its whole output is kept.
#   scripts/fresh-machine.sh [--release N]... [--keep] [--cores LIST] [--dir DIR] [COMMIT]
#     COMMIT     what to clone from this repository: a commit or a ref (default HEAD)
#     --release  12 or 13; given more than once, or not at all (both), the releases run side by side
#     --keep     keep the roots afterwards for a look (their processes and mounts still end)
#     --cores    the CPUs that both commands run on, as taskset takes them (default all)
#     --dir      the folder to make the roots in (default /var/tmp)
# A machine that earlier work has filled hides a missing install step; this one starts from
# debootstrap's packages, git and sudo. Needs root, debootstrap, unshare, nsenter, slirp4netns
# (the root's network), Xvfb and xdotool (the dialog's display and keys, run from the host).
set -euo pipefail
source "$(dirname -- "$0")/library.sh"
failure_context() { echo "fresh-machine${release:+, Debian $release}"; }
# dpkg's lists are sorted and joined byte by byte.
export LC_ALL=C

# The supported releases, by number, and their code names.
declare -A suites=([12]=bookworm [13]=trixie)
mirror=http://deb.debian.org/debian
security_mirror=http://deb.debian.org/debian-security
keep=no cores='' parent=/var/tmp ref=HEAD releases=() release='' exchange=''
usage="usage: $0 [--release N]... [--keep] [--cores LIST] [--dir DIR] [COMMIT]"
while [ $# -gt 0 ]; do
    case $1 in
    --release)
        [ -n "${suites[${2:-}]:-}" ] || { echo "$usage (N: ${!suites[*]})" >&2 && exit 2; }
        releases+=("$2") && shift ;;
    --keep) keep=yes ;;
    --cores) cores=$2 && shift ;;
    --dir) parent=$2 && shift ;;
    # Side by side, the releases hand each other their packages through this folder.
    --exchange) exchange=$2 && shift ;;
    -*) echo "$usage" >&2 && exit 2 ;;
    *) ref=$1 ;;
    esac
    shift
done
[ ${#releases[@]} -gt 0 ] || releases=($(printf '%s\n' "${!suites[@]}" | sort -n))

# More than one release: this script once for each, side by side, each line prefixed with its
# release; then each one's summary, and success only if every release passed.
if [ ${#releases[@]} -gt 1 ]; then
    options=()
    [ "$keep" = no ] || options+=(--keep)
    [ -z "$cores" ] || options+=(--cores "$cores")
    logs=$(mktemp -d "$parent/fresh-machine-logs.XXXXXX")
    pids=()
    for r in "${releases[@]}"; do
        # The log is there before tail opens it, whenever the run starts writing.
        : >"$logs/debian-$r.log"
        bash "$0" --release "$r" "${options[@]}" --dir "$parent" --exchange "$logs" "$ref" \
            </dev/null >"$logs/debian-$r.log" 2>&1 &
        pids+=($!)
        tail -n +1 -f --pid="$!" "$logs/debian-$r.log" | sed -u "s/^/[debian $r] /" &
    done
    # Each run ends its own root and processes on a signal.
    trap 'kill "${pids[@]}" 2>/dev/null; wait; exit 130' INT TERM HUP
    wait || true
    status=0
    for r in "${releases[@]}"; do
        echo
        echo "== Debian $r (the whole output: $logs/debian-$r.log)"
        sed -n '/summary of commit/,$p' "$logs/debian-$r.log"
        grep -q '^\[fresh-machine\] passed$' "$logs/debian-$r.log" || { echo "Debian $r: FAILED"; status=1; }
    done
    exit "$status"
fi
release=${releases[0]}
suite=${suites[$release]}

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, mounts, namespaces)"
for tool in debootstrap unshare nsenter slirp4netns ip Xvfb xdotool git; do
    command -v "$tool" >/dev/null || fail "$tool is missing on this machine"
done
repo=$(git -C "$(dirname -- "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify --quiet "$ref^{commit}") ||
    fail "$ref is no commit of $repo"

# The user of the run command: a normal account, with sudo rights as a developer's has.
user=dev
user_clone=/home/$user/src/pux-gui
root_clone=/root/pux-gui
papers=/home/$user/papers
run_command="bash ~/src/pux-gui/scripts/dev.sh run paper.tex"
test_command="bash scripts/dev.sh test"
if [ -n "$cores" ]; then
    run_command="taskset -c $cores $run_command"
    test_command="taskset -c $cores $test_command"
fi
# How long the run command may take to install, build and show its dialog.
dialog_wait_seconds=3600

say() { printf '[fresh-machine] %s\n' "$*"; }
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

work=$(mktemp -d "$parent/fresh-machine.XXXXXX")
root=$work/root
holder='' init='' slirp='' xvfb='' run_pid='' test_pid=''

# Mount points at or under the root that this mount namespace sees, deepest first.
mounts_under_root() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends every process of the root and every mount under it, then removes the root unless --keep.
# The root's processes live in a PID namespace of their own, so killing its first process ends
# them all; anything else that has the root as its root (debootstrap's, if it was interrupted)
# is found by /proc/*/root.
cleanup() {
    local status=$? tries p r m
    set +e
    trap - EXIT INT TERM HUP
    # A release that waits for this one's package must learn that there will be none.
    [ -z "$exchange" ] || touch "$exchange/debian-$release.done"
    [ -n "$init" ] && kill -KILL "$init" 2>/dev/null
    [ -n "$holder" ] && wait "$holder" 2>/dev/null
    [ -n "$slirp" ] && kill "$slirp" 2>/dev/null && wait "$slirp" 2>/dev/null
    [ -n "$run_pid" ] && wait "$run_pid" 2>/dev/null
    [ -n "$test_pid" ] && wait "$test_pid" 2>/dev/null
    for ((tries = 50; tries > 0; tries--)); do
        local left=()
        for p in /proc/[0-9]*; do
            r=$(readlink "$p/root" 2>/dev/null) || continue
            if [ "$r" = "$root" ] || [[ "$r" == "$root"/* ]]; then left+=("${p#/proc/}"); fi
        done
        [ ${#left[@]} -eq 0 ] && break
        kill -KILL "${left[@]}" 2>/dev/null
        sleep 0.2
    done
    [ "$tries" -gt 0 ] || say "processes with the root as their root are still there"
    for m in $(mounts_under_root); do umount "$m" 2>/dev/null || umount -l "$m"; done
    if [ -n "$(mounts_under_root)" ]; then
        say "mounts under $root are left; not removing it:"
        mounts_under_root
        status=1
    elif [ "$keep" = yes ]; then
        say "kept the root: $root (chroot into it for a look; rm -rf $work removes it)"
    else
        rm -rf --one-file-system "$work"
        say "removed $work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

say "Debian $release ($suite): commit $commit of $repo; root in $root"
started=$SECONDS
debootstrap --variant=minbase --include=git,sudo --components=main "$suite" "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log"; fail "debootstrap failed"; }
debootstrap_seconds=$((SECONDS - started))
say "debootstrap (minbase, with git and sudo added): $(minutes "$debootstrap_seconds")," \
    "$(chroot "$root" dpkg-query -W -f='.\n' | wc -l) packages"

# The archives of a Debian machine of that release: the release, its updates and its security
# updates.
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security_mirror
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
# No init runs in the root, so the packages' services are not started there.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
echo fresh-debian >"$root/etc/hostname"
printf '127.0.0.1\tlocalhost\n127.0.1.1\tfresh-debian\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
    >"$root/etc/hosts"
# slirp4netns answers DNS here.
echo "nameserver 10.0.2.3" >"$root/etc/resolv.conf"

# The root's processes run in namespaces of their own: network (Xvfb's and dbus's abstract
# sockets are per network namespace, so an X display in the root can never take or reach one
# of the host's), mounts (the root's mounts are never seen outside it, and go with it), PIDs
# (so that all of them can be ended at once), IPC and host name.
# The namespace's first process reaps the processes orphaned there, as a machine's init does:
# a terminal whose starter has ended must not stay behind as a zombie that a check waits on.
# (unshare's complaint when its child is killed at the end goes to a log.)
unshare --net --mount --pid --ipc --uts --fork --propagation private \
    perl -e 'while (1) { sleep 1 if wait == -1 }' 2>"$work/unshare.log" &
holder=$!
for ((tries = 50; tries > 0; tries--)); do
    init=$(cat "/proc/$holder/task/$holder/children" 2>/dev/null) || true
    init=${init// /}
    [ -n "$init" ] && break
    sleep 0.1
done
[ -n "$init" ] || { cat "$work/unshare.log"; fail "the namespaces did not come up"; }
box() { nsenter --target "$init" --mount --net --pid --ipc --uts -- "$@"; }
in_root() { box chroot "$root" "$@"; }
# A host program with the root's network but a /tmp of its own, so that it finds no socket or
# lock file of the host's X displays there, and leaves none.
host_x() {
    box unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=64m tmpfs /tmp && exec "$@"' sh "$@"
}

box hostname fresh-debian
box ip link set lo up
slirp4netns --configure --mtu=65520 --disable-host-loopback "$init" tap0 >"$work/slirp4netns.log" 2>&1 &
slirp=$!
for ((tries = 100; tries > 0; tries--)); do
    box ip -o -4 addr show tap0 2>/dev/null | grep -q 10.0.2.100 && break
    sleep 0.1
done
[ "$tries" -gt 0 ] || { cat "$work/slirp4netns.log"; fail "slirp4netns did not configure the root's network"; }

box mount -t proc proc "$root/proc"
box mount -t sysfs sysfs "$root/sys"
box mount --bind /dev "$root/dev"
box mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
box mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
box mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

in_root getent hosts deb.debian.org >/dev/null || fail "the root cannot resolve deb.debian.org"
in_root bash -c 'exec 3<>/dev/tcp/deb.debian.org/80' || fail "the root cannot reach deb.debian.org"
host_displays=$(grep -c '@/tmp/.X11-unix/X' /proc/net/unix || true)
if box grep -q '@/tmp/.X11-unix/X' /proc/net/unix; then
    say "the root sees the host's X displays"
    exit 1
fi
say "network: the root reaches $mirror through slirp4netns; it sees none of the host's" \
    "$host_displays abstract X sockets"

# The user with sudo rights, the TeX file, and the two clones: the user's, and root's as CI
# makes it (git refuses root a repository that another user owns).
in_root useradd --create-home --shell /bin/bash --groups sudo "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
mkdir -p "$root$papers"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Hello, world!' '\end{document}' \
    >"$root$papers/paper.tex"
for clone in "$user_clone" "$root_clone"; do
    git clone --quiet --no-checkout "file://$repo" "$root$clone"
    git -C "$root$clone" -c advice.detachedHead=false checkout --quiet --detach "$commit"
done
in_root chown -R "$user:$user" "/home/$user"
say "added to the root besides git: sudo, and the user $user with sudo rights (no password)"

packages() { in_root dpkg-query -W -f='${binary:Package}\t${Installed-Size}\n' | sort; }

# Writes to $work/STEP.installs, and prints, what step $1 installed: the packages that are new
# since list $2, and apt's own lines on sizes from the step's output $3.
note_installs() {
    local name=$1 before=$2 output=$3 after count removed kib
    after=$work/$name.packages-after
    packages >"$after"
    count=$(join -t $'\t' -v 2 "$before" "$after" | wc -l)
    removed=$(join -t $'\t' -v 1 "$before" "$after" | wc -l)
    kib=$(join -t $'\t' -v 2 "$before" "$after" | awk -F '\t' '{ s += $2 } END { print s + 0 }')
    {
        say "$name installed $count packages ($((kib / 1024)) MiB installed size by dpkg), removed $removed"
        grep -E '^(Need to get|After this operation|[0-9]+ upgraded, )' "$output" | sed "s/^/[fresh-machine]   apt: /" || true
    } | tee "$work/$name.installs"
}

# The processes that run in the root, one "PID NAME" a line.
root_processes() {
    local p r
    for p in /proc/[0-9]*; do
        r=$(readlink "$p/root" 2>/dev/null) || continue
        if [ "$r" = "$root" ]; then echo "${p#/proc/} $(cat "$p/comm" 2>/dev/null)"; fi
    done
}

# The PIDs of every descendant of process $1.
descendants() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# The run command, under an X display of the root's own; the dialog is found on it by name, and
# Escape closes it.
host_x Xvfb :0 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
for ((tries = 100; tries > 0; tries--)); do
    box grep -q '@/tmp/.X11-unix/X0$' /proc/net/unix && break
    sleep 0.1
done
[ "$tries" -gt 0 ] || { cat "$work/xvfb.log"; fail "the root's Xvfb did not start"; }
# nsenter passes no signal on to the server, its child, so both are ended by their PIDs.
xvfb_processes=$(descendants "$xvfb")
socket=$(box awk '$8 == "@/tmp/.X11-unix/X0" { print $7; exit }' /proc/net/unix)
if awk -v inode="$socket" '$7 == inode { found = 1 } END { exit !found }' /proc/net/unix; then
    say "the host sees the root's X display"
    exit 1
fi
say "the root's X display :0 is up, and the host does not see it"

packages >"$work/run.packages-before"
say "run, as $user in $papers: $run_command"
started=$SECONDS
(cd / && box chroot "$root" runuser -l "$user" -c "cd $papers && DISPLAY=:0 $run_command") \
    </dev/null >"$work/run.out" 2>&1 &
run_pid=$!
window=
while [ $((SECONDS - started)) -lt "$dialog_wait_seconds" ] && kill -0 "$run_pid" 2>/dev/null; do
    window=$(host_x env DISPLAY=:0 xdotool search --onlyvisible --name '^PuX launcher$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 2
done
dialog_seconds=$((SECONDS - started))
run_status=0
if [ -n "$window" ]; then
    say "the dialog is up after $(minutes "$dialog_seconds"): window $window," \
        "$(host_x env DISPLAY=:0 xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
    host_x env DISPLAY=:0 timeout 30 xdotool windowfocus --sync "$window" key Escape
    for ((tries = 300; tries > 0; tries--)); do
        kill -0 "$run_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$tries" -eq 0 ]; then
        say "the dialog did not close on Escape"
        run_status=124
    fi
fi
if kill -0 "$run_pid" 2>/dev/null; then
    [ -n "$window" ] || say "no dialog within $(minutes "$dialog_wait_seconds")"
    run_status=124
    kill -KILL $(descendants "$run_pid") 2>/dev/null || true
fi
status=0
wait "$run_pid" || status=$?
run_pid=
run_seconds=$((SECONDS - started))
[ "$run_status" -ne 0 ] || run_status=$status
[ -n "$window" ] || [ "$run_status" -ne 0 ] || run_status=1
# Its display must be gone before the test command's xvfb-run takes display :0 of the same
# network namespace.
kill $xvfb_processes 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
xvfb=
for ((tries = 100; tries > 0; tries--)); do
    box grep -q '@/tmp/.X11-unix/X0$' /proc/net/unix || break
    sleep 0.1
done
[ "$tries" -gt 0 ] || fail "the run's X display :0 did not end"
cat "$work/run.out"
say "run: status $run_status, $(minutes "$run_seconds") ($(minutes "$dialog_seconds") to the dialog)"
note_installs run "$work/run.packages-before" "$work/run.out"
# Whatever the run command left running would otherwise run on beside the test command.
leftover=$(root_processes)
if [ -n "$leftover" ]; then
    say "the run command left these running in the root; ending them:"
    echo "$leftover"
    kill -KILL $(echo "$leftover" | cut -d ' ' -f 1) 2>/dev/null || true
fi

# The test command as CI runs it: as root, with no standard input.
packages >"$work/test.packages-before"
say "test, as root in $root_clone: $test_command </dev/null"
started=$SECONDS
test_status=0
# In the background, so that a signal to this script is handled at once.
(in_root env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    sh -c "cd $root_clone && exec $test_command" </dev/null 2>&1 | tee "$work/test.out") &
test_pid=$!
wait "$test_pid" || test_status=$?
test_pid=
test_seconds=$((SECONDS - started))
note_installs test "$work/test.packages-before" "$work/test.out" >/dev/null

# Users install the package of an older release on a newer one: side by side, each release
# hands the package that its test command built to the others, and checks those of the older
# releases as a user meets them (installed, typed at, opened through its desktop entry,
# removed). A release whose test command failed hands over nothing, and says so.
older_status=0
if [ -n "$exchange" ]; then
    built=("$root$root_clone"/build/test-results/dist/pux-gui_*.deb)
    if [ "$test_status" -eq 0 ] && [ -f "${built[0]}" ]; then
        mkdir -p "$exchange/debian-$release"
        cp "${built[0]}" "$exchange/debian-$release/"
    fi
    touch "$exchange/debian-$release.done"
    for older in $(printf '%s\n' "${!suites[@]}" | sort -n); do
        [ "$older" -lt "$release" ] || continue
        say "waiting for the package of Debian $older"
        while [ ! -e "$exchange/debian-$older.done" ]; do sleep 10; done
        if ! ls "$exchange/debian-$older"/pux-gui_*.deb >/dev/null 2>&1; then
            say "Debian $older built no package: its own run failed"
            older_status=1
            continue
        fi
        rm -rf "$root/var/tmp/debian-$older"
        cp -r "$exchange/debian-$older" "$root/var/tmp/debian-$older"
        say "the package of Debian $older, installed, run and removed on Debian $release:"
        in_root env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            sh -c "cd $root_clone && exec bash tests/checks/packages.sh --install-only /var/tmp/debian-$older" \
            </dev/null 2>&1 | tee "$work/older-$older.out" || older_status=1
        tail -n 1 "$work/older-$older.out" | grep -q '^PASS' || older_status=1
        echo "[fresh-machine] the package of Debian $older on Debian $release: $(tail -n 1 "$work/older-$older.out")" \
            >>"$work/older.summary"
    done
fi

echo
say "summary of commit $commit on Debian $release ($suite)"
say "debootstrap: $(minutes "$debootstrap_seconds")"
say "run: status $run_status, $(minutes "$run_seconds") ($(minutes "$dialog_seconds") to the dialog)"
cat "$work/run.installs"
say "test: status $test_status, $(minutes "$test_seconds")"
cat "$work/test.installs"
say "the test command's last lines:"
if grep -q '^== Skipped checks$' "$work/test.out"; then
    sed -n '/^== Skipped checks$/,$p' "$work/test.out"
else
    tail -n 30 "$work/test.out"
fi
[ ! -e "$work/older.summary" ] || cat "$work/older.summary"
if [ "$run_status" -eq 0 ] && [ "$test_status" -eq 0 ] && [ "$older_status" -eq 0 ]; then
    say passed
else
    say failed
    exit 1
fi
