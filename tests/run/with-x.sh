#!/usr/bin/env bash
# Runs a command against an X server of its own (Xvfb), optionally with the openbox window
# manager (--wm), optionally on a private session bus with a StatusNotifierItem tray (--sni:
# a watcher and one registered host, as KDE Plasma or GNOME's AppIndicator give; no XEmbed
# tray), optionally wide (--wide: 2560 by 1024, kept as it is when its last client leaves, so
# that tests may lay out RandR monitors on it with xrandr --setmonitor). Otherwise no session
# bus is used. A window manager or watcher that does not come up fails the run, saying which.
# The command's status is passed on, and nothing is left running afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
wm=0 sni=0 wide=0
while [[ ${1:-} == --* ]]; do
    case $1 in
        --wm) wm=1 ;; --sni) sni=1 ;; --wide) wide=1 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
if ((sni)) && [[ -z ${VELMARIS_PRIVATE_BUS:-} ]]; then
    args=()
    ((wm)) && args+=(--wm)
    ((wide)) && args+=(--wide)
    VELMARIS_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "${args[@]}" --sni "$@"
fi

make_temp_dir tmp
screen=()
((wide)) && screen=(-screen 0 2560x1024x24)
start_xvfb "$tmp" "${screen[@]}"
runtime_dir "$tmp/xdg"
((sni)) || export DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# start_helper NAME COMMAND...: COMMAND in the background, its output in NAME.log, ended when
# the script ends; its pid in $helper.
start_helper() {
    local name=$1
    shift
    "$@" >"$tmp/$name.log" 2>&1 &
    helper=$!
    kill_on_exit "$helper"
}
# wait_for_helper NAME WHAT COMMAND...: wait_for while the helper runs; its log where it fails.
wait_for_helper() {
    local name=$1 what=$2
    shift 2
    WAIT_WHILE_PID=$helper wait_for 30 "$what" "$@" && return
    echo "$name's log:" >&2
    cat "$tmp/$name.log" >&2
    exit 1
}

if ((wm)); then
    start_helper openbox openbox --sm-disable
    # openbox names its check window before it lists what it supports: a test that asks for
    # an activation (xdotool windowactivate reads that list) in between is refused.
    openbox_ready() {
        [[ $(xprop -root _NET_SUPPORTING_WM_CHECK) == *'window id'* &&
            $(xprop -root _NET_SUPPORTED) == *_NET_ACTIVE_WINDOW* ]]
    }
    wait_for_helper openbox "openbox to name its check window and support _NET_ACTIVE_WINDOW" \
        openbox_ready
fi

if ((sni)); then
    # Qt looks for the watcher and a host once, when the program starts: both come first.
    start_helper watcher status-notifier-watcher
    export VELMARIS_SNI_WATCHER_PID=$helper  # a test may end it, as a panel that crashes
    wait_for_helper watcher "org.kde.StatusNotifierWatcher on the session bus" \
        busctl --user status org.kde.StatusNotifierWatcher
    busctl --user call org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisterStatusNotifierHost s org.kde.StatusNotifierHost-test
fi

"$@"
