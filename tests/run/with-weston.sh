#!/usr/bin/env bash
# Runs a command in a Wayland session of its own: a headless weston, with XWayland unless
# --no-xwayland. Exports WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and, with XWayland, its
# DISPLAY; QT_QPA_PLATFORM is left unset, as in a desktop session. No session bus is started
# and nothing is left running afterwards.
set -euo pipefail
xwayland=1
if [[ ${1:-} == --no-xwayland ]]; then xwayland=0; shift; fi

tmp=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$tmp/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
args=(--backend=headless-backend.so --socket=wayland-test --idle-time=0)
((xwayland)) && args+=(--xwayland)
weston "${args[@]}" >"$tmp/weston.log" 2>&1 &
pid=$!
ready() {
    [[ -S $XDG_RUNTIME_DIR/wayland-test ]] || return 1
    ((!xwayland)) || grep -q 'xserver listening on display' "$tmp/weston.log"
}
for _ in $(seq 200); do ready && break; sleep 0.05; done
ready || { echo "weston did not start:" >&2; cat "$tmp/weston.log" >&2; exit 1; }

export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM DISPLAY
if ((xwayland)); then
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$tmp/weston.log" | head -n1)
    export DISPLAY
fi

set +e
"$@"
exit $?
