#!/usr/bin/env bash
# Runs a command in a Wayland session of its own: a headless weston, with XWayland unless
# --no-xwayland. Exports WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and, with XWayland, its
# DISPLAY; QT_QPA_PLATFORM is left unset, as in a desktop session. No session bus is started.
# A weston that does not answer within 30 s fails the run with its log; otherwise the command's
# status is passed on, and nothing is left running afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
xwayland=1
if [[ ${1:-} == --no-xwayland ]]; then xwayland=0; shift; fi

make_temp_dir tmp
runtime_dir "$tmp/xdg"
args=(--backend=headless-backend.so --socket=wayland-test --idle-time=0)
((xwayland)) && args+=(--xwayland)
weston "${args[@]}" >"$tmp/weston.log" 2>&1 &
weston=$!
kill_on_exit "$weston"
ready() {
    [[ -S $XDG_RUNTIME_DIR/wayland-test ]] || return 1
    ((!xwayland)) || grep -q 'xserver listening on display' "$tmp/weston.log"
}
what="weston's socket wayland-test"
((!xwayland)) || what+=" and its XWayland display"
if ! WAIT_WHILE_PID=$weston wait_for 30 "$what" ready; then
    echo "weston's log:" >&2
    cat "$tmp/weston.log" >&2
    exit 1
fi

export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM DISPLAY
if ((xwayland)); then
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$tmp/weston.log" | head -n1)
    export DISPLAY
fi

"$@"
