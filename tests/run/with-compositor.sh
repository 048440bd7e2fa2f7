#!/usr/bin/env bash
# Runs a command in a desktop's own Wayland session, headless, with XWayland:
#   tests/run/with-compositor.sh mutter|kwin|sway COMMAND [ARG...]
# mutter is GNOME's compositor, kwin KDE Plasma's, sway a wlroots one. The compositor runs on a
# session bus of its own (dbus-run-session) and a 1280 by 800 screen; COMMAND starts once both
# its Wayland socket and its XWayland display (with its X11 window manager) answer, with
# WAYLAND_DISPLAY, DISPLAY, XAUTHORITY (where the compositor uses one), XDG_RUNTIME_DIR (a 0700
# folder), XDG_SESSION_TYPE=wayland and DBUS_SESSION_BUS_ADDRESS set, as in a desktop session
# (QT_QPA_PLATFORM unset); under sway SWAYSOCK too. A compositor that does not report its
# displays, or does not answer on them, within 30 s fails the run with its log. COMMAND's
# status is passed on, and nothing is left running afterwards.
#
# sway refuses to run as root: started as root, the runner runs sway alone as the unprivileged
# user velmaris-test (made if missing), in a runtime folder of that user's; the command runs as
# root, reaching sway's socket by its full path, so it may lie where only root reads (/root).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
usage() {
    echo "usage: tests/run/with-compositor.sh mutter|kwin|sway COMMAND [ARG...]" >&2
    exit 2
}
compositor=${1:-}
case $compositor in mutter | kwin | sway) ;; *) usage ;; esac
shift
(($#)) || usage

if [[ -z ${VELMARIS_COMPOSITOR_BUS:-} ]]; then
    # XWayland's socket folder: a desktop system makes it at boot (systemd-tmpfiles), open to
    # all and sticky; a bare or container system may lack it, and then the first X server
    # makes it its owner's alone (mutter 48 then refuses to start XWayland, sway's user cannot
    # bind there).
    if [[ $(id -u) -eq 0 && ! -d /tmp/.X11-unix ]]; then
        mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
    fi
    VELMARIS_COMPOSITOR_BUS=1 exec dbus-run-session -- "$0" "$compositor" "$@"
fi
unset VELMARIS_COMPOSITOR_BUS QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XAUTHORITY SWAYSOCK
sway_user= as_sway_user=()
if [[ $compositor == sway && $(id -u) -eq 0 ]]; then
    sway_user=velmaris-test
    # Two runs at once may both find the user missing: the loser's useradd fails.
    id -u "$sway_user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$sway_user" 2>/dev/null || id -u "$sway_user" >/dev/null
    as_sway_user=(setpriv --reuid="$sway_user" --regid="$sway_user" --init-groups)
fi

make_temp_dir tmp
own=$tmp/compositor  # the compositor's own: its config, report and (sway's user's) runtime folder
runtime_dir "$tmp/xdg"
pgid=
stop_session() {
    if [[ -n $pgid ]]; then
        # The compositor first, so that it ends its XWayland (no stale X lock left behind),
        # then what is left of its group.
        kill -TERM "$pgid" 2>/dev/null
        (sleep 5 && kill -KILL "$pgid") 2>/dev/null &
        local watchdog=$!
        wait "$pgid" 2>/dev/null
        kill "$watchdog" 2>/dev/null
        kill -KILL -- "-$pgid" 2>/dev/null
    fi
    # Whatever the session started in a group of its own carries its runtime folder.
    local pid
    for pid in $(grep -lsxzE "XDG_RUNTIME_DIR=($XDG_RUNTIME_DIR|$own/xdg)" \
        /proc/[0-9]*/environ | cut -d/ -f3); do
        ((pid == $$)) || kill -KILL "$pid" 2>/dev/null
    done
}
on_exit stop_session

# The session's settings and caches stay in it, whoever runs it (the test user has no home).
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
export XDG_DATA_HOME="$tmp/data" XDG_STATE_HOME="$tmp/state" GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
export XDG_SESSION_TYPE=wayland

# Each compositor starts this once it is up: it tells the session's displays, as the
# compositor gives them to the programs it starts.
mkdir -m 755 "$own"
chmod 711 "$tmp"
session=$own/session
cat >"$own/report" <<EOF
#!/bin/sh
printf '%s\n' "WAYLAND_DISPLAY=\$WAYLAND_DISPLAY" "DISPLAY=\$DISPLAY" "XAUTHORITY=\${XAUTHORITY-}" \
    "SWAYSOCK=\${SWAYSOCK-}" >'$session.part'
mv '$session.part' '$session'
exec sleep 2147483647
EOF
chmod +x "$own/report"

log="$tmp/compositor.log"
case $compositor in
    mutter)
        setsid mutter --headless --wayland --virtual-monitor 1280x800 \
            --wayland-display velmaris-wayland -- "$own/report" >"$log" 2>&1 &
        ;;
    kwin)
        # Debian's binary carries the file capability cap_sys_resource, which a container's
        # bounding set may lack, and then it cannot start at all; a plain copy carries none.
        # Without permission checks, the suites' own clients get KWin's fake input.
        cp /usr/bin/kwin_wayland "$tmp/kwin_wayland"
        KWIN_COMPOSE=Q KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
            setsid "$tmp/kwin_wayland" \
            --virtual --xwayland --width 1280 --height 800 --socket velmaris-wayland \
            "$own/report" >"$log" 2>&1 &
        ;;
    sway)
        cat >"$own/config" <<EOF
xwayland enable
output * resolution 1280x800
exec $own/report
EOF
        sway=(sway)
        if [[ -n $sway_user ]]; then
            mkdir -m 700 "$own/xdg"
            chown "$sway_user:" "$own" "$own/xdg"
            sway=(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$own/xdg" HOME="$own"
                "${as_sway_user[@]}" sway)
        fi
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
            WLR_HEADLESS_OUTPUTS=1 setsid "${sway[@]}" --config "$own/config" >"$log" 2>&1 &
        ;;
esac
pgid=$!

# failed [WHY]: the compositor's log, and the run fails (wait_for has said why, or WHY does).
failed() {
    [[ -z ${1:-} ]] || echo "with-compositor: $compositor $1" >&2
    echo "with-compositor: $compositor's log:" >&2
    cat "$log" >&2
    exit 1
}
WAIT_WHILE_PID=$pgid wait_for 30 "$compositor to report its displays" test -s "$session" || failed
while IFS= read -r line; do
    [[ $line == *= ]] || export "${line?}"
done <"$session"
[[ -n ${WAYLAND_DISPLAY:-} && -n ${DISPLAY:-} ]] || failed "gave no Wayland or X11 display"
[[ -z $sway_user ]] || WAYLAND_DISPLAY=$own/xdg/$WAYLAND_DISPLAY

# XWayland may start on the first connection (sway): its window manager's check window tells
# that both it and the manager are up.
answers() {
    local socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket=$XDG_RUNTIME_DIR/$socket
    [[ -S $socket &&
        $("${as_sway_user[@]}" xprop -root _NET_SUPPORTING_WM_CHECK) == *'window id'* ]]
}
WAIT_WHILE_PID=$pgid wait_for 30 \
    "$compositor to answer on $WAYLAND_DISPLAY and, with its window manager, on $DISPLAY" answers ||
    failed
# sway's XWayland lets in its own user alone; the command, root's, is let in by that user.
[[ -z $sway_user ]] || "${as_sway_user[@]}" xhost +si:localuser:root >/dev/null

"$@"
