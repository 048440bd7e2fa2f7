#!/usr/bin/env bash
# The README's commands on a Debian that has never seen the project, as a new user meets them:
#   tests/fresh-system.sh RELEASE [--user] [--suite]
# A minimal RELEASE (bookworm, trixie) made by debootstrap with git and sudo added, a clone of
# this repository's HEAD in it, and an X server of our own outside it to show the window on. The
# first command, scripts/run.sh, runs as root, or with --user as a user who has sudo; it must
# install, build and start the program, whose window must appear and stay up. With --suite the
# test setup then runs there too (as root), and the unit and gui suites are built and run.
#
# The bare system is kept as a tarball in $VELMARIS_FRESH_CACHE (default /var/cache/velmaris-fresh),
# made from the archive this machine's apt uses, so that later runs skip that download; the
# packages apt downloads are kept beside it. What the commands install is never kept: each run
# unpacks the bare system anew. Needs root (debootstrap, mounts, chroot). The mounts live in a
# mount namespace of their own, so that nothing outside ever sees them, and removing the system
# afterwards cannot reach through them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ ${1:-} == --inside ]]; then
    inside=1
    shift
else
    inside=0
fi
release=${1:?usage: tests/fresh-system.sh RELEASE [--user] [--suite]}
shift
user=root suite=0
for arg in "$@"; do
    case $arg in
        --user) user=tester ;;
        --suite) suite=1 ;;
        *) echo "unknown option $arg" >&2; exit 2 ;;
    esac
done
title="Fresh $release"

# Inside the mount namespace: SYS is the unpacked system, DISPLAY the X server outside it.
if ((inside)); then
    sys=${FRESH_SYS:?}
    cache=${FRESH_CACHE:?}
    mount -t proc proc "$sys/proc"
    for dir in sys dev dev/pts tmp/.X11-unix; do
        mkdir -p "$sys/$dir"
        mount --bind "/$dir" "$sys/$dir"
    done
    mount -t tmpfs -o mode=1777 shm "$sys/dev/shm"
    # Downloaded packages are kept; the first run takes the archive folder's own layout and owners.
    archives=$cache/apt-archives-$release
    [[ -d $archives ]] || cp -a "$sys/var/cache/apt/archives" "$archives"
    mount --bind "$archives" "$sys/var/cache/apt/archives"
    cp /etc/resolv.conf "$sys/etc/resolv.conf"

    home=/root
    if [[ $user != root ]]; then
        home=/home/$user
        chroot "$sys" useradd --create-home --shell /bin/bash "$user"
        echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$sys/etc/sudoers.d/$user"
        chmod 440 "$sys/etc/sudoers.d/$user"
    fi
    git clone --quiet "$root" "$sys$home/velmaris-monitor"
    # A folder of loopback hosts: the window must show, and no packet leaves the machine.
    mkdir -p "$sys$home/hosts"
    cat >"$sys$home/hosts/config.json" <<EOF
{"titulo": "$title", "intervalo_ping": 1,
 "hosts": [{"name": "Loopback", "ip": "127.0.0.1"}, {"name": "IPv6", "ip": "::1"}]}
EOF
    chroot "$sys" chown -R "$user:" "$home"
    as() {  # as USER COMMAND: a login-like environment in the system, nothing of ours in it
        local who=$1 dir=/root
        shift
        [[ $who == root ]] || dir=/home/$who
        chroot --userspec="$who:$who" "$sys" /usr/bin/env -i HOME="$dir" USER="$who" \
            LOGNAME="$who" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="/tmp/xdg-$who" \
            DBUS_SESSION_BUS_ADDRESS=disabled: ${CI:+CI=$CI} \
            bash -c 'mkdir -p -m 700 "$XDG_RUNTIME_DIR" && cd && eval "$1"' as "$*"
    }

    echo "== $release: scripts/run.sh as $user"
    start=$SECONDS
    setsid bash -c "$(declare -f as); $(declare -p sys); as $user velmaris-monitor/scripts/run.sh hosts" \
        >"$FRESH_LOG/run.log" 2>&1 &
    run=$!
    shown=0
    while kill -0 "$run" 2>/dev/null && ((SECONDS - start < 2400)); do
        if xwininfo -name "$title" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            shown=1
            break
        fi
        sleep 1
    done
    if ((shown)); then
        echo "   the window appeared after $((SECONDS - start)) s"
        sleep 3  # a few passes of polling
        kill -0 "$run" 2>/dev/null || { echo "   ... and the program then ended" >&2; shown=0; }
    fi
    kill -- -"$run" 2>/dev/null || true
    wait "$run" 2>/dev/null || true
    if ! ((shown)); then
        echo "   no window: the end of what scripts/run.sh printed:" >&2
        tail -n 40 "$FRESH_LOG/run.log" >&2
        exit 1
    fi
    # The first command installs and builds the program alone: nothing only the tests need.
    for tool in xvfb openbox trayer weston clang xdotool appstream libxcb-damage0-dev; do
        if chroot "$sys" dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q 'ok installed'; then
            echo "   scripts/run.sh installed $tool, which only the tests need" >&2
            exit 1
        fi
    done
    if [[ -e $sys$home/velmaris-monitor/build/tests ]]; then
        echo "   scripts/run.sh built the tests too" >&2
        exit 1
    fi
    # A compiler's warning, or what Qt says while starting (a missing plugin, no fonts), is a
    # fault on a fresh system too.
    if grep -E 'warning:|^(qt\.|QFont|Qt: |Warning|Could not)' "$FRESH_LOG/run.log" >&2; then
        echo "   warnings while building or starting the program (above)" >&2
        exit 1
    fi

    if ((suite)); then
        echo "== $release: the test setup, build and the unit and gui suites"
        start=$SECONDS
        status=0
        as root 'cd velmaris-monitor && scripts/setup.sh && scripts/build.sh &&
                 cd build && CI=true ../scripts/ctest-checked.sh --parallel 2 -L "^(unit|gui)\$"' \
            >"$FRESH_LOG/suite.log" 2>&1 || status=$?
        sed -n '/tests passed/,$p' "$FRESH_LOG/suite.log"
        if ((status == 0)) && grep 'warning:' "$FRESH_LOG/suite.log" >&2; then
            echo "   warnings while building the suite (above)" >&2
            status=1
        fi
        if ((status)); then
            echo "   failed ($status): the end of its output:" >&2
            tail -n 80 "$FRESH_LOG/suite.log" >&2
            exit "$status"
        fi
        echo "   $((SECONDS - start)) s"
    fi
    exit 0
fi

[[ $(id -u) -eq 0 ]] || { echo "tests/fresh-system.sh needs root (debootstrap, mounts, chroot)" >&2; exit 1; }
"$root/scripts/install-packages.sh" debootstrap xvfb x11-utils git

cache=${VELMARIS_FRESH_CACHE:-/var/cache/velmaris-fresh}
mkdir -p "$cache"
tarball=$cache/$release-minbase.tar
begun=$SECONDS
(
    flock 9
    [[ -f $tarball ]] && exit 0
    # The archive this machine's apt already uses (deb822 sources first, then the one-line list).
    uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [[ -n $uri ]] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n1)
    [[ -n $uri ]] || { echo "no Debian archive in this machine's apt sources" >&2; exit 1; }
    echo "== $release: making the bare system (debootstrap --variant=minbase)"
    work=$(mktemp -d "$cache/.debootstrap-$release.XXXXXX")
    trap 'rm -rf --one-file-system "$work"' EXIT
    debootstrap --variant=minbase --include=ca-certificates,git,sudo "$release" "$work/root" "$uri" \
        >"$work/log" 2>&1 || { tail -n 30 "$work/log" >&2; exit 1; }
    tar -C "$work/root" -cf "$tarball.part" .
    mv "$tarball.part" "$tarball"
    echo "   made in $((SECONDS - begun)) s, kept as $tarball"
) 9>"$cache/.lock-$release"

sys=$(mktemp -d "/var/tmp/velmaris-fresh-$release.XXXXXX")
log=$(mktemp -d)
xvfb=
cleanup() {
    # Anything still running in the system (the program, a server a suite left), then the system.
    for proc in /proc/[0-9]*; do
        [[ $(readlink "$proc/root" 2>/dev/null) == "$sys"* ]] && kill -9 "${proc#/proc/}" 2>/dev/null
    done
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    rm -rf --one-file-system "$sys" "$log"
}
trap cleanup EXIT
tar -C "$sys" -xf "$tarball"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$log/display" 2>"$log/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [[ -s $log/display ]] && break; sleep 0.05; done
[[ -s $log/display ]] || { echo "Xvfb did not start:" >&2; cat "$log/xvfb.log" >&2; exit 1; }

status=0
DISPLAY=":$(head -n1 "$log/display")" FRESH_SYS=$sys FRESH_CACHE=$cache FRESH_LOG=$log \
    unshare --mount --propagation private -- "$0" --inside "$release" "$@" || status=$?
echo "== $release: $((SECONDS - begun)) s in all"
exit "$status"
