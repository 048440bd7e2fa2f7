#!/usr/bin/env bash
# Runs a command against an X server of its own (Xvfb), optionally with the openbox window
# manager (--wm), optionally on a private session bus with a StatusNotifierItem tray (--sni:
# a watcher and one registered host, as KDE Plasma or GNOME's AppIndicator give; no XEmbed
# tray), optionally wide (--wide: 2560 by 1024, kept as it is when its last client leaves, so
# that tests may lay out RandR monitors on it with xrandr --setmonitor). Otherwise no session
# bus is used. Nothing is left running afterwards.
set -euo pipefail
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

tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

screen=(-screen 0 1280x1024x24)
((wide)) && screen=(-screen 0 2560x1024x24)
# -noreset: an X server whose last client leaves resets, refusing connections meanwhile; a
# command that starts one program after another (the benchmark's starts) would meet that.
Xvfb -displayfd 3 "${screen[@]}" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$tmp/display")"
export XDG_RUNTIME_DIR="$tmp/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
((sni)) || export DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

if ((wm)); then
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    pids+=($!)
    # openbox names its check window before it lists what it supports: a test that asks for
    # an activation (xdotool windowactivate reads that list) in between is refused.
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW' && break
        sleep 0.05
    done
fi

if ((sni)); then
    # Qt looks for the watcher and a host once, when the program starts: both come first.
    status-notifier-watcher >"$tmp/watcher.log" 2>&1 &
    pids+=($!)
    export VELMARIS_SNI_WATCHER_PID=$!  # a test may end it, as a panel that crashes
    for _ in $(seq 200); do
        busctl --user status org.kde.StatusNotifierWatcher >/dev/null 2>&1 && break
        sleep 0.05
    done
    busctl --user call org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisterStatusNotifierHost s org.kde.StatusNotifierHost-test
fi

set +e
"$@"
rc=$?
exit $rc
