#!/usr/bin/env bash
# Builds the .deb, checks it with lintian (any error or warning fails), installs it on this
# machine with apt, and starts the installed program under Xvfb in a folder with a
# configuration: its window must appear and it must exit cleanly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/velmaris-monitor_*_*.deb | head -n1)
# Debian's policy checker: an error or a warning fails; its informational tags are advice.
"$root/scripts/install-packages.sh" lintian
echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning "$deb"
echo "== installing $(basename "$deb")"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
# Another apt (a system timer, another run on this machine) may hold the lock a moment: wait.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
    --reinstall "$deb" >/dev/null
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
# The title-bar glyphs are the program's own: Symbola is needed to build, not to run.
if grep -q fonts-symbola <<<"$depends"; then echo "the package still depends on fonts-symbola" >&2; exit 1; fi
# Its copyright file says whose the program is and under which terms the glyphs' outlines come.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velmaris-monitor/copyright)
for words in "terms are the maker's own" "Symbola" "may be opened, edited"; do
    grep -q "$words" <<<"$copyright" || { echo "the package's copyright file lacks: $words" >&2; exit 1; }
done
for f in /usr/bin/velmaris-monitor /usr/share/applications/com.velmaris.monitor.desktop \
    /usr/share/metainfo/com.velmaris.monitor.metainfo.xml \
    /usr/share/icons/hicolor/256x256/apps/com.velmaris.monitor.png \
    /usr/share/icons/hicolor/48x48/apps/com.velmaris.monitor.png \
    /usr/share/doc/velmaris-monitor/examples/config.json \
    /usr/share/doc/velmaris-monitor/copyright /usr/share/doc/velmaris-monitor/changelog.gz \
    /usr/share/man/man1/velmaris-monitor.1.gz; do
    [[ -e $f ]] || { echo "missing after install: $f" >&2; exit 1; }
done
echo "== starting the installed program"
VELMARIS_PROGRAM=/usr/bin/velmaris-monitor "$root/tests/run/with-x.sh" --wm \
    "$build/tests/tst_program" no_config_empty_window_and_close exit_is_immediate_while_a_probe_runs
