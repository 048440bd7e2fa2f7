#!/usr/bin/env bash
# Cross-builds the Windows x86-64 program and its display-free test suites into build-windows/,
# then the portable folder (build-windows/deploy), the zip and the installer:
#   build-windows/velmaris-monitor-<version>-win64.zip, ...-win64-setup.exe
# Qt 6.8 for Windows comes from ../shared/windows (QT_WIN_ARCHIVE for another archive, or
# QT_WIN for an unpacked Qt); scripts/windows/build-qt.sh makes that archive from Debian 13's
# source. Runs in a Debian 13 system (scripts/windows/in-debian13.sh), whose Qt host tools,
# MinGW-w64 and Wine are those of the Qt it builds against; build-windows/linux holds the build
# of what runs on the Linux side there (the icons, the Wine test).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -n ${VELMARIS_DEBIAN13:-} ]] || exec "$root/scripts/windows/in-debian13.sh" "$root/scripts/windows/build.sh" "$@"
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
"$root/scripts/windows/setup.sh"
if [[ -z ${QT_WIN:-} ]]; then
    QT_WIN=$build/qt
    archive=${QT_WIN_ARCHIVE:-$root/../shared/windows/qt-6.8.2-mingw-w64-x86_64.tar.xz}
    if [[ ! -e $QT_WIN/lib/cmake/Qt6/Qt6Config.cmake ]]; then
        [[ -f $archive ]] || { echo "no Qt for Windows at $archive (see scripts/windows/build-qt.sh)" >&2; exit 1; }
        mkdir -p "$QT_WIN"
        tar -C "$QT_WIN" --strip-components=1 -xJf "$archive"
    fi
fi
# The program's .ico is drawn by the Linux build's make_icons (the same drawing as the tray
# icon); tst_wine drives the Windows program from the Linux side.
"$root/scripts/setup.sh"
linux=$build/linux
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$linux" --parallel --target icons tst_wine
icon=$linux/packaging/icons/velmaris-monitor.ico
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQT_WIN="$QT_WIN" \
    -DVELMARIS_WINDOWS_ICON="$icon" -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --parallel
rm -rf "$build/deploy"
cmake --install "$build" --prefix "$build/deploy" --strip >/dev/null
(cd "$build" && cpack >/dev/null)
ls "$build"/velmaris-monitor-*-win64.zip "$build"/velmaris-monitor-*-win64-setup.exe 2>/dev/null ||
    ls "$build"/velmaris-monitor-*-win64*
