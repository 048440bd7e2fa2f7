#!/usr/bin/env bash
# The README's commands, or the .deb, on a Debian that has never seen the project, as a new user
# meets them:
#   tests/run/fresh-system.sh RELEASE [--user] [--suite] [--deb FILE]
# A minimal RELEASE (bookworm, trixie) made by debootstrap with git and sudo added, a clone of
# this repository's HEAD in it, and an X server of our own outside it to show the window on. The
# first command, scripts/run.sh, runs as root, or with --user as a user who has sudo; it must
# install, build and start the program, whose window must appear and stay up. With --suite the
# test setup then runs there too (as root), and the unit and gui suites are built and run.
# With --deb alone there is no clone: apt installs the package FILE (as root), and the installed
# desktop entry's command starts the program (as root, or with --user as a user) in the home
# folder, as a desktop's menu does, where a config.json waits; its window must appear and stay
# up, and a layer-shell build must have brought Qt's Wayland platform. apt-get purge then
# removes it, and nothing of it may be left. With --suite and --deb (Debian
# 13, whose build has layer-shell), once the suites have passed, FILE is installed and the suite's
# sway check, tst_layer_shell, runs on the installed program: its window in sway's top layer.
#
# The bare system is kept as a tarball (scripts/bare-system.sh, in $VELMARIS_FRESH_CACHE, by
# default /var/cache/velmaris-fresh), made from the archive this machine's apt uses, so that
# later runs skip that download; the packages apt downloads are kept beside it. What the commands
# install is never kept: each run unpacks the bare system anew. Needs root (debootstrap, mounts,
# chroot). The mounts live in a mount namespace of their own, so that nothing outside ever sees
# them, and removing the system afterwards cannot reach through them. With FRESH_CCACHE set to a
# folder, the runs that build share a compiler cache kept there (tests/run/fresh-systems.sh gives
# one to each release).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
. "$root/scripts/unpacked-system.sh"
usage="usage: tests/run/fresh-system.sh RELEASE [--user] [--suite] [--deb FILE]"

inside=0
[[ ${1:-} != --inside ]] || { inside=1; shift; }
release=${1:-}
[[ -n $release && $release != -* ]] || { echo "$usage" >&2; exit 2; }
shift
options=("$@")  # for the run inside the mount namespace
user=root suite=0 deb=
while (($#)); do
    case $1 in
        --user) user=tester ;;
        --suite) suite=1 ;;
        --deb) [[ -f ${2:-} ]] || { echo "--deb needs a package file" >&2; exit 2; }
               deb=$(realpath "$2"); shift ;;
        *) echo "unknown option $1; $usage" >&2; exit 2 ;;
    esac
    shift
done
title="Fresh $release"
package=velmaris-monitor
compiler_cache=()

# as USER COMMAND: a login-like environment in the system, nothing of ours in it
as() {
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

# logged NAME WHAT COMMAND: COMMAND run as root in the system, its output in NAME.log, and the
# end of that shown if it fails
logged() {
    as root "$3" >"$FRESH_LOG/$1.log" 2>&1 || {
        echo "   $2 failed: the end of its output:" >&2
        tail -n 60 "$FRESH_LOG/$1.log" >&2
        exit 1
    }
}

# The system ready for the run: its mounts, the user, a folder of loopback hosts (the window
# must show, and no packet leaves the machine), the clone unless the package alone is tried,
# and the compiler cache.
prepare_system() {
    # Downloaded packages are kept; the first run takes the archive folder's own layout and owners.
    local archives=$FRESH_CACHE/apt-archives-$release mounts=(tmp/.X11-unix)
    [[ -d $archives ]] || cp -a "$sys/var/cache/apt/archives" "$archives"
    [[ -z ${FRESH_CCACHE:-} ]] || mounts+=("${FRESH_CCACHE#/}")
    system_mount "$sys" "$archives" "${mounts[@]}"

    home=/root
    if [[ $user != root ]]; then
        home=/home/$user
        chroot "$sys" useradd --create-home --shell /bin/bash "$user"
        echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$sys/etc/sudoers.d/$user"
        chmod 440 "$sys/etc/sudoers.d/$user"
    fi
    # The package's program is started where a menu starts it, in the home folder.
    hosts=$home/hosts
    if [[ -n $deb ]] && ! ((suite)); then
        hosts=$home
    else
        git clone --quiet "$root" "$sys$home/velmaris-monitor"
    fi
    mkdir -p "$sys$hosts"
    cat >"$sys$hosts/config.json" <<JSON
{"titulo": "$title", "intervalo_ping": 1,
 "hosts": [{"name": "Loopback", "ip": "127.0.0.1"}, {"name": "IPv6", "ip": "::1"}]}
JSON
    chroot "$sys" chown -R "$user:" "$home"
    # With FRESH_CCACHE (a folder outside, kept across the runs of one release), the runs that
    # build compile through ccache, which the harness installs first: CMake takes its launcher
    # from the environment, so the commands run as written. Paths are taken relative to the
    # home folder, so that a user's build and root's, of the same clone in another home, share.
    if [[ -n ${FRESH_CCACHE:-} && -e $sys$home/velmaris-monitor ]]; then
        logged ccache "installing ccache" \
            'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ccache'
        compiler_cache=(CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR="$FRESH_CCACHE"
                        CCACHE_NOHASHDIR=1 CCACHE_UMASK=000)
        chroot "$sys" env CCACHE_DIR="$FRESH_CCACHE" CCACHE_UMASK=000 ccache --zero-stats >/dev/null
    fi
}

cache_hits() {  # what the compiler cache served since this run began
    ((${#compiler_cache[@]})) || return 0
    echo "   compiler cache: $(chroot "$sys" env CCACHE_DIR="$FRESH_CCACHE" ccache --show-stats |
                             grep -m1 -i '^ *hits:' | tr -s ' ' | sed 's/^ //')"
}

viewable() { xwininfo -name "$title" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# shows_window WHAT COMMAND SECONDS: COMMAND runs as $user in a session of its own, and the
# program's window must appear within SECONDS, and still be there, its program running, a few
# seconds later. What it printed is left in run.log.
shows_window() {
    local what=$1 command=$2 limit=$3 start=$SECONDS shown=1
    setsid bash -c "$(declare -f as); $(declare -p sys compiler_cache); as $user $(printf %q "$command")" \
        >"$FRESH_LOG/run.log" 2>&1 &
    local run=$!
    if WAIT_WHILE_PID=$run wait_for "$limit" "the window of $what" viewable; then
        echo "   the window appeared after $((SECONDS - start)) s"
        sleep 3  # a few passes of polling
        if ! is_alive "$run"; then
            echo "   ... and the program then ended" >&2
            shown=0
        elif ! viewable; then
            echo "   ... and then it went away" >&2
            shown=0
        fi
    else
        shown=0
    fi
    kill -- -"$run" 2>/dev/null || true
    wait "$run" 2>/dev/null || true
    if ! ((shown)); then
        echo "   no window: the end of what $what printed:" >&2
        tail -n 40 "$FRESH_LOG/run.log" >&2
        exit 1
    fi
}

# What Qt says while starting (a missing plugin, no fonts), or a compiler's warning, is a fault
# on a fresh system too.
quiet_start() {
    if grep -E 'warning:|^(qt\.|QFont|Qt: |Warning|Could not)' "$FRESH_LOG/run.log" >&2; then
        echo "   warnings while building or starting the program (above)" >&2
        exit 1
    fi
}

# Without the recommended packages: the package's own dependencies must be enough, as a
# recommendation may be left out (and one pulled in would hide a dependency forgotten).
install_deb() {
    cp "$deb" "$sys/tmp/"
    logged install "apt-get install of $(basename "$deb")" \
        "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
         --no-install-recommends /tmp/$(basename "$deb")"
}

# The package alone: installed, started from its menu entry, its ping there, then purged.
run_deb() {
    echo "== $release: apt-get install $(basename "$deb"), then the menu's command as $user"
    install_deb
    # The entry's command, its field codes dropped: a menu gives it no files or URLs.
    local entry=$sys/usr/share/applications/com.velmaris.monitor.desktop command
    command=$(awk '/^\[/ { main = $0 == "[Desktop Entry]" } main && sub(/^Exec=/, "")' "$entry")
    command=${command//%[fFuUdDnNickvm]/}
    [[ -n $command ]] || die "the installed desktop entry has no Exec line"
    echo "   Exec=$command"
    shows_window "the program" "$command" 120
    quiet_start
    # A program built with layer-shell is a layer surface through Qt's Wayland platform, which
    # its libraries do not bring: the package must (under X, as here, nothing else needs it).
    local libraries
    libraries=$(chroot "$sys" ldd /usr/bin/velmaris-monitor)
    if grep -q libLayerShellQtInterface <<<"$libraries" &&
        ! compgen -G "$sys/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null; then
        die "the program has layer-shell, but the package brings no Qt Wayland platform"
    fi
    # The rows need the system's ping, which the package brings: on the user's PATH, and
    # answering loopback. It answers as root here: whether a user may open its socket is the
    # booted system's setting (on Debian 13 from linux-sysctl-defaults, which ping recommends
    # and a boot applies), not the package's, and this system never boots.
    as "$user" 'command -v ping' >"$FRESH_LOG/ping.log" 2>&1 &&
        as root 'ping -c 1 -W 1 127.0.0.1' >>"$FRESH_LOG/ping.log" 2>&1 || {
        echo "   the package brings no ping on $user's PATH that answers:" >&2
        cat "$FRESH_LOG/ping.log" >&2
        exit 1
    }
    purge_leaves_nothing
}

# apt-get purge takes the package away whole: none of the paths it installed is left unless
# another package owns it (a shared folder), nothing anywhere is named after it (a file its
# scripts made), and dpkg knows nothing of it.
purge_leaves_nothing() {
    echo "== $release: apt-get purge $package"
    chroot "$sys" dpkg-query -L "$package" >"$FRESH_LOG/files"
    logged purge "apt-get purge" "DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $package"
    local path left=()
    while read -r path; do
        [[ $path == /?* && $path != /. ]] || continue
        [[ -e $sys$path || -L $sys$path ]] || continue
        chroot "$sys" dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
    done <"$FRESH_LOG/files"
    # Not searched: the home folder (the user's own config.json), /tmp (the package file
    # itself) and what is mounted from outside (the compiler cache's folder, and those made
    # to mount it on).
    local skip=(/proc /sys /dev /tmp /var/cache/apt/archives "$home" ${FRESH_CCACHE:+"$FRESH_CCACHE"}) prune=()
    for path in "${skip[@]}"; do prune+=(-path "$sys$path" -prune -o); done
    while read -r path; do
        path=${path#"$sys"}
        [[ -n ${FRESH_CCACHE:-} && $FRESH_CCACHE == "$path"/* ]] || left+=("$path")
    done < <(find "$sys" -mindepth 1 "${prune[@]}" -name "*velmaris*" -print)
    if chroot "$sys" dpkg-query -s "$package" >/dev/null 2>&1; then
        left+=("dpkg's record: $(chroot "$sys" dpkg-query -W -f='${db:Status-Abbrev}' "$package")")
    fi
    if ((${#left[@]})); then
        echo "   left after apt-get purge:" >&2
        printf '     %s\n' "${left[@]}" >&2
        exit 1
    fi
    echo "   $(wc -l <"$FRESH_LOG/files") paths gone, dpkg knows nothing of it"
}

# The README's first command, and nothing of the tests installed or built by it.
run_readme() {
    echo "== $release: scripts/run.sh as $user"
    shows_window scripts/run.sh "velmaris-monitor/scripts/run.sh hosts" 2400
    local tool
    for tool in xvfb openbox trayer weston clang xdotool appstream libxcb-damage0-dev; do
        if chroot "$sys" dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q 'ok installed'; then
            die "scripts/run.sh installed $tool, which only the tests need"
        fi
    done
    [[ ! -e $sys$home/velmaris-monitor/build/tests ]] || die "scripts/run.sh built the tests too"
    quiet_start
    cache_hits
}

# suite LOG CTEST-ARGS...: the clone's build folder's ctest (scripts/ctest-checked.sh: a suite
# that did not run fails, as in CI), as root, its summary shown, and the end of its output if
# it fails (or the build warned)
suite() {
    local name=$1 status=0
    shift
    as root "cd velmaris-monitor/build && CI=true ${suite_env:-} ../scripts/ctest-checked.sh $*" \
        >>"$FRESH_LOG/$name.log" 2>&1 || status=$?
    sed -n '/tests passed/,$p' "$FRESH_LOG/$name.log"
    if ((status == 0)) && grep 'warning:' "$FRESH_LOG/$name.log" >&2; then
        echo "   warnings while building the suite (above)" >&2
        status=1
    fi
    if ((status)); then
        echo "   failed ($status): the end of its output:" >&2
        tail -n 80 "$FRESH_LOG/$name.log" >&2
        exit "$status"
    fi
}

# The test setup, the whole build and the unit and gui suites.
run_suite() {
    echo "== $release: the test setup, build and the unit and gui suites"
    local start=$SECONDS
    logged suite "the test setup and build" 'cd velmaris-monitor && scripts/setup.sh && scripts/build.sh'
    suite suite --parallel 2 -L '"^(unit|gui)\$"'
    echo "   $((SECONDS - start)) s"
    cache_hits
}

# The package installed over the suite's system, and the suite's sway check on its program.
run_installed_layer_shell() {
    echo "== $release: $(basename "$deb") installed, tst_layer_shell on /usr/bin/velmaris-monitor"
    install_deb
    suite_env="VELMARIS_PROGRAM=/usr/bin/velmaris-monitor" suite layer-shell -R '"^tst_layer_shell\$"'
}

if ((inside)); then
    # Inside the mount namespace: FRESH_SYS is the unpacked system, DISPLAY the X server outside.
    sys=${FRESH_SYS:?}
    prepare_system
    if [[ -n $deb ]] && ! ((suite)); then
        run_deb
    else
        run_readme
        ((suite == 0)) || run_suite
        [[ -z $deb ]] || run_installed_layer_shell
    fi
    exit 0
fi

[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, mounts, chroot)"
"$root/scripts/install-packages.sh" xvfb x11-utils git

begun=$SECONDS
tarball=$("$root/scripts/bare-system.sh" "$release")
make_temp_dir log
sys=$(mktemp -d "/var/tmp/velmaris-fresh-$release.XXXXXX")
on_exit "system_remove $(printf %q "$sys")"
tar -C "$sys" -xf "$tarball"
start_xvfb "$log"

status=0
FRESH_SYS=$sys FRESH_CACHE=$(dirname "$tarball") FRESH_LOG=$log \
    unshare --mount --propagation private -- "$0" --inside "$release" "${options[@]}" || status=$?
echo "== $release: $((SECONDS - begun)) s in all"
exit "$status"
