#!/usr/bin/env bash
# The README's commands, or the .deb, on a Debian that has never seen the project, as a new user
# meets them:
#   tests/run/fresh-system.sh RELEASE [--user] [--suite | --deb FILE]
# A minimal RELEASE (bookworm, trixie) made by debootstrap with git and sudo added, a clone of
# this repository's HEAD in it, and an X server of our own outside it to show the window on. The
# first command, scripts/run.sh, runs as root, or with --user as a user who has sudo; it must
# install, build and start the program, whose window must appear and stay up. With --suite the
# test setup then runs there too (as root), and the unit and gui suites are built and run.
# With --deb there is no clone: apt installs the package FILE (as root), and the installed
# desktop entry's command starts the program (as root, or with --user as a user) in the home
# folder, as a desktop's menu does, where a config.json waits; its window must appear and stay up.
#
# The bare system is kept as a tarball (scripts/bare-system.sh, in $VELMARIS_FRESH_CACHE, by
# default /var/cache/velmaris-fresh), made from the archive this machine's apt uses, so that
# later runs skip that download; the packages apt downloads are kept beside it. What the commands install is never kept: each run
# unpacks the bare system anew. Needs root (debootstrap, mounts, chroot). The mounts live in a
# mount namespace of their own, so that nothing outside ever sees them, and removing the system
# afterwards cannot reach through them. With FRESH_CCACHE set to a folder, the runs that build
# share a compiler cache kept there (tests/run/fresh-systems.sh gives one to each release).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/unpacked-system.sh"

if [[ ${1:-} == --inside ]]; then
    inside=1
    shift
else
    inside=0
fi
release=${1:?usage: tests/run/fresh-system.sh RELEASE [--user] [--suite | --deb FILE]}
shift
options=("$@")  # for the run inside the mount namespace
user=root suite=0 deb=
while (($#)); do
    case $1 in
        --user) user=tester ;;
        --suite) suite=1 ;;
        --deb) deb=$(realpath "${2:?--deb needs a file}"); shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
if [[ -n $deb ]] && ((suite)); then echo "--suite needs the clone, which --deb leaves out" >&2; exit 2; fi
title="Fresh $release"

# Inside the mount namespace: SYS is the unpacked system, DISPLAY the X server outside it.
if ((inside)); then
    sys=${FRESH_SYS:?}
    cache=${FRESH_CACHE:?}
    # Downloaded packages are kept; the first run takes the archive folder's own layout and owners.
    archives=$cache/apt-archives-$release
    [[ -d $archives ]] || cp -a "$sys/var/cache/apt/archives" "$archives"
    mounts=(tmp/.X11-unix)
    [[ -z ${FRESH_CCACHE:-} ]] || mounts+=("${FRESH_CCACHE#/}")
    system_mount "$sys" "$archives" "${mounts[@]}"

    home=/root
    if [[ $user != root ]]; then
        home=/home/$user
        chroot "$sys" useradd --create-home --shell /bin/bash "$user"
        echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$sys/etc/sudoers.d/$user"
        chmod 440 "$sys/etc/sudoers.d/$user"
    fi
    # A folder of loopback hosts: the window must show, and no packet leaves the machine. The
    # package's program is started where a menu starts it, in the home folder.
    hosts=$home/hosts
    if [[ -n $deb ]]; then
        hosts=$home
    else
        git clone --quiet "$root" "$sys$home/velmaris-monitor"
    fi
    mkdir -p "$sys$hosts"
    cat >"$sys$hosts/config.json" <<EOF
{"titulo": "$title", "intervalo_ping": 1,
 "hosts": [{"name": "Loopback", "ip": "127.0.0.1"}, {"name": "IPv6", "ip": "::1"}]}
EOF
    chroot "$sys" chown -R "$user:" "$home"
    # With FRESH_CCACHE (a folder outside, kept across the runs of one release), the runs that
    # build compile through ccache, which the harness installs first: CMake takes its launcher
    # from the environment, so the commands run as written. Paths are taken relative to the
    # home folder, so that a user's build and root's, of the same clone in another home, share.
    compiler_cache=()
    if [[ -n ${FRESH_CCACHE:-} && -z $deb ]]; then
        chroot "$sys" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c \
            'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ccache' \
            >"$FRESH_LOG/ccache.log" 2>&1 || { cat "$FRESH_LOG/ccache.log" >&2; exit 1; }
        compiler_cache=(CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR="$FRESH_CCACHE"
                        CCACHE_NOHASHDIR=1 CCACHE_UMASK=000)
        chroot "$sys" env CCACHE_DIR="$FRESH_CCACHE" CCACHE_UMASK=000 ccache --zero-stats >/dev/null
    fi
    cache_hits() {  # what the compiler cache served since this run began
        ((${#compiler_cache[@]})) || return 0
        echo "   compiler cache: $(chroot "$sys" env CCACHE_DIR="$FRESH_CCACHE" ccache --show-stats |
                                 grep -m1 -i '^ *hits:' | tr -s ' ' | sed 's/^ //')"
    }
    as() {  # as USER COMMAND: a login-like environment in the system, nothing of ours in it
        local who=$1 dir=/root
        shift
        [[ $who == root ]] || dir=/home/$who
        local cache=()
        ((${#compiler_cache[@]} == 0)) || cache=("${compiler_cache[@]}" CCACHE_BASEDIR="$dir")
        chroot --userspec="$who:$who" "$sys" /usr/bin/env -i HOME="$dir" USER="$who" \
            LOGNAME="$who" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="/tmp/xdg-$who" \
            DBUS_SESSION_BUS_ADDRESS=disabled: ${CI:+CI=$CI} "${cache[@]}" \
            bash -c 'mkdir -p -m 700 "$XDG_RUNTIME_DIR" && cd && eval "$1"' as "$*"
    }

    viewable() { xwininfo -name "$title" 2>/dev/null | grep -q 'Map State: IsViewable'; }
    # shows_window WHAT COMMAND SECONDS: COMMAND runs as $user in a session of its own, and the
    # program's window must appear within SECONDS, and still be there, its program running, a
    # few seconds later. What it printed is left in run.log.
    shows_window() {
        local what=$1 command=$2 limit=$3 start=$SECONDS shown=0
        setsid bash -c "$(declare -f as); $(declare -p sys compiler_cache); as $user $(printf %q "$command")" \
            >"$FRESH_LOG/run.log" 2>&1 &
        local run=$!
        while kill -0 "$run" 2>/dev/null && ((SECONDS - start < limit)); do
            if viewable; then
                shown=1
                break
            fi
            sleep 1
        done
        if ((shown)); then
            echo "   the window appeared after $((SECONDS - start)) s"
            sleep 3  # a few passes of polling
            if ! kill -0 "$run" 2>/dev/null; then
                echo "   ... and the program then ended" >&2
                shown=0
            elif ! viewable; then
                echo "   ... and then it went away" >&2
                shown=0
            fi
        fi
        kill -- -"$run" 2>/dev/null || true
        wait "$run" 2>/dev/null || true
        if ! ((shown)); then
            echo "   no window: the end of what $what printed:" >&2
            tail -n 40 "$FRESH_LOG/run.log" >&2
            exit 1
        fi
    }
    # What Qt says while starting (a missing plugin, no fonts), or a compiler's warning, is a
    # fault on a fresh system too.
    quiet_start() {
        if grep -E 'warning:|^(qt\.|QFont|Qt: |Warning|Could not)' "$FRESH_LOG/run.log" >&2; then
            echo "   warnings while building or starting the program (above)" >&2
            exit 1
        fi
    }

    if [[ -n $deb ]]; then
        echo "== $release: apt-get install $(basename "$deb"), then the menu's command as $user"
        cp "$deb" "$sys/tmp/"
        # Without the recommended packages: the package's own dependencies must be enough, as a
        # recommendation may be left out (and one pulled in would hide a dependency forgotten).
        as root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
                 --no-install-recommends /tmp/$(basename "$deb")" >"$FRESH_LOG/install.log" 2>&1 || {
            echo "   apt-get failed: the end of its output:" >&2
            tail -n 40 "$FRESH_LOG/install.log" >&2
            exit 1
        }
        # The entry's command, its field codes dropped: a menu gives it no files or URLs.
        entry=$sys/usr/share/applications/com.velmaris.monitor.desktop
        command=$(awk '/^\[/ { main = $0 == "[Desktop Entry]" } main && sub(/^Exec=/, "")' "$entry")
        command=${command//%[fFuUdDnNickvm]/}
        [[ -n $command ]] || { echo "   the installed desktop entry has no Exec line" >&2; exit 1; }
        echo "   Exec=$command"
        shows_window "the program" "$command" 120
        quiet_start
        # The rows need the system's ping, which the package brings: on the user's PATH, and
        # answering loopback. It answers as root here: whether a user may open its socket is
        # the booted system's setting (on Debian 13 from linux-sysctl-defaults, which ping
        # recommends and a boot applies), not the package's, and this system never boots.
        as "$user" 'command -v ping' >"$FRESH_LOG/ping.log" 2>&1 &&
            as root 'ping -c 1 -W 1 127.0.0.1' >>"$FRESH_LOG/ping.log" 2>&1 || {
            echo "   the package brings no ping on $user's PATH that answers:" >&2
            cat "$FRESH_LOG/ping.log" >&2
            exit 1
        }
        exit 0
    fi

    echo "== $release: scripts/run.sh as $user"
    shows_window scripts/run.sh "velmaris-monitor/scripts/run.sh hosts" 2400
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
    quiet_start
    cache_hits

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
        cache_hits
    fi
    exit 0
fi

[[ $(id -u) -eq 0 ]] || { echo "tests/run/fresh-system.sh needs root (debootstrap, mounts, chroot)" >&2; exit 1; }
"$root/scripts/install-packages.sh" xvfb x11-utils git

begun=$SECONDS
tarball=$("$root/scripts/bare-system.sh" "$release")
cache=$(dirname "$tarball")

sys=$(mktemp -d "/var/tmp/velmaris-fresh-$release.XXXXXX")
log=$(mktemp -d)
xvfb=
cleanup() {
    system_remove "$sys"
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$log"
}
trap cleanup EXIT
tar -C "$sys" -xf "$tarball"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$log/display" 2>"$log/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [[ -s $log/display ]] && break; sleep 0.05; done
[[ -s $log/display ]] || { echo "Xvfb did not start:" >&2; cat "$log/xvfb.log" >&2; exit 1; }

status=0
DISPLAY=":$(head -n1 "$log/display")" FRESH_SYS=$sys FRESH_CACHE=$cache FRESH_LOG=$log \
    unshare --mount --propagation private -- "$0" --inside "$release" "${options[@]}" || status=$?
echo "== $release: $((SECONDS - begun)) s in all"
exit "$status"
