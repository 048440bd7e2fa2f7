#!/usr/bin/env bash
# Makes the README's pictures from the real program under Xvfb: the window with the example
# configuration, and the tray icon with its menu after a press on the minimise glyph.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
build=${BUILD_DIR:-$root/build}
out=${1:-$root/docs}
if [[ -z ${INSIDE_X:-} ]]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh"
    INSIDE_X=1 exec "$root/tests/run/with-x.sh" "$0" "$out"
fi

trayer --edge top --align right --widthtype pixel --width 120 --height 32 --transparent false &
kill_on_exit $!
cd "$root/examples"
"$build/src/app/velmaris-monitor" &
app=$!
kill_on_exit "$app"

# found VAR COMMAND...: the first window id COMMAND prints, in VAR; fails where there is none.
found() {
    local -n _window=$1
    shift
    _window=$("$@" | head -n1)
    [[ -n $_window ]]
}
WAIT_WHILE_PID=$app wait_for 30 "the monitor's window" \
    found win xdotool search --onlyvisible --name '^Monitor de Red - VELMARIS$'
xdotool windowmove "$win" 40 40
sleep 4  # the first passes
eval "$(xdotool getwindowgeometry --shell "$win")"
"$build/tests/xshot" "$out/window.png" $((X - 10)) $((Y - 10)) $((WIDTH + 20)) $((HEIGHT + 20))

# Minimise (the yellow glyph sits 40 px left of the right edge), then open the tray menu.
xdotool mousemove $((X + WIDTH - 36)) $((Y + 16)) click 1
sleep 1
# The tray's icon: the program's small window in the tray's strip at the top.
tray_icons() {
    local id
    xdotool search --onlyvisible --class '^velmaris_monitor$' | while read -r id; do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        ((Y < 32 && WIDTH < 40)) && echo "$id"
    done
}
WAIT_WHILE_PID=$app wait_for 30 "the program's icon in the tray" found icon tray_icons
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 1
"$build/tests/xshot" "$out/tray.png" 1030 0 250 100
echo "wrote $out/window.png and $out/tray.png"
