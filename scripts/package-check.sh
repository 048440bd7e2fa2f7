#!/usr/bin/env bash
# The .deb of this machine's Debian release, installed here with apt: its files in place, and
# the installed program started under Xvfb in a folder with a configuration: its window must
# appear and it must exit cleanly.
#   scripts/package-check.sh [DEB_DIR]
# The .deb is packaging/build-deb.sh's, built from HEAD into a folder of the check's own, or taken
# from DEB_DIR, where that command already built it from HEAD (CI: the fresh systems'); that
# build checks it with lintian (any error or warning fails).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
. "$root/scripts/lib.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
. /etc/os-release
if (($#)); then
    debs=$1
else
    make_temp_dir debs /var/tmp/velmaris-package-check.XXXXXX
    "${sudo[@]}" "$root/packaging/build-deb.sh" "$VERSION_CODENAME" "$debs"
fi
deb=$(ls "$debs"/velmaris-monitor_*~deb"${VERSION_ID}"u1_amd64.deb) || die "no .deb for Debian $VERSION_ID in $debs"
echo "== installing $(basename "$deb")"
# Another apt (a system timer, another run on this machine) may hold the lock a moment: wait.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
    --reinstall "$deb" >/dev/null
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
# The title-bar glyphs are outlines drawn by the program itself: no Symbola font, to build or to run.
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
    /usr/share/doc/velmaris-monitor/changelog.Debian.gz \
    /usr/share/man/man1/velmaris-monitor.1.gz; do
    [[ -e $f ]] || { echo "missing after install: $f" >&2; exit 1; }
done
echo "== starting the installed program"
VELMARIS_PROGRAM=/usr/bin/velmaris-monitor "$root/tests/run/with-x.sh" --wm \
    "$build/tests/tst_program" no_config_empty_window_and_close exit_is_immediate_while_a_probe_runs
