#!/usr/bin/env bash
# Cross-builds the Windows x86-64 program and its display-free test suites into build-windows/
# (WINDOWS_BUILD_DIR for another folder), then the portable folder (deploy/), the zip and the
# installer: build-windows/velmaris-monitor-<version>-win64.zip, ...-win64-setup.exe
#   scripts/windows/build.sh [--no-tests]     (--no-tests: the program and its packages alone)
# With the maker's certificate in the environment (scripts/windows/sign.sh), the program, the
# uninstaller and the installer are signed; without one, they are not, and the build says so.
# Qt 6.8 for Windows comes from ../shared/windows (QT_WIN_ARCHIVE for another archive, or
# QT_WIN for an unpacked Qt); scripts/windows/build-qt.sh makes that archive from Debian 13's
# source. Runs in a Debian 13 system (scripts/windows/in-debian13.sh), whose Qt host tools,
# MinGW-w64 and Wine are those of the Qt it builds against; build-windows/linux holds the build
# of what runs on the Linux side there (the icons, the Wine test). The same commit builds the
# same zip and installer: their dates are the commit's (SOURCE_DATE_EPOCH), the zip's entries
# are in a fixed order.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -n ${VELMARIS_DEBIAN13:-} ]] || exec "$root/scripts/windows/in-debian13.sh" "$root/scripts/windows/build.sh" "$@"
tests=ON
case ${1:-} in
    "") ;;
    --no-tests) tests=OFF ;;
    *) echo "usage: scripts/windows/build.sh [--no-tests]" >&2; exit 2 ;;
esac
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
"$root/scripts/windows/setup.sh"
"$root/scripts/windows/sign.sh" --status  # and a certificate given by halves ends here
if [[ -z ${QT_WIN:-} ]]; then
    QT_WIN=$build/qt
    archive=${QT_WIN_ARCHIVE:-$root/../shared/windows/qt-6.8.2-mingw-w64-x86_64.tar.xz}
    if [[ ! -e $QT_WIN/lib/cmake/Qt6/Qt6Config.cmake ]]; then
        [[ -f $archive ]] || { echo "no Qt for Windows at $archive (see scripts/windows/build-qt.sh)" >&2; exit 1; }
        mkdir -p "$QT_WIN"
        tar -C "$QT_WIN" --strip-components=1 -xJf "$archive"
    fi
fi
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
    export SOURCE_DATE_EPOCH
fi
# The program's .ico is drawn by the Linux build's make_icons (the same drawing as the tray
# icon); tst_wine drives the Windows program from the Linux side.
"$root/scripts/setup.sh" x11  # the Linux side: the icons and tst_wine
linux=$build/linux
linux_targets=(icons)
[[ $tests == OFF ]] || linux_targets+=(tst_wine)
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$tests >/dev/null
cmake --build "$linux" --parallel --target "${linux_targets[@]}"
icon=$linux/packaging/icons/velmaris-monitor.ico
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQT_WIN="$QT_WIN" \
    -DVELMARIS_WINDOWS_ICON="$icon" -DBUILD_TESTING=$tests >/dev/null
cmake --build "$build" --parallel
rm -rf "$build/deploy"
cmake --install "$build" --prefix "$build/deploy" --strip >/dev/null
# Signed after stripping, which would break the signature; the installer signs its own copy,
# its uninstaller and itself (packaging/windows/NSIS.template.in).
"$root/scripts/windows/sign.sh" "$build/deploy/velmaris-monitor.exe"
(cd "$build" && cpack >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip=$build/velmaris-monitor-$version-win64.zip
rm -f "$zip"
# Every entry dated from the commit and with the same permissions, in name order, with no
# extra fields (which would hold the files' access times).
chmod -R u=rwX,go=rX "$build/deploy"
find "$build/deploy" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$build/deploy" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$zip" -@)
ls "$zip" "$build"/velmaris-monitor-*-win64-setup.exe
