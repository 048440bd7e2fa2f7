#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the Windows program cross-built and tested
# under Wine in a Debian 13 system, then the Linux suite (CTest, whose summary closes the
# output). The tests start their own X servers, compositors, window manager, tray hosts, session
# buses and network namespaces (as root, or inside a user namespace of their own). Arguments go
# to ctest and choose what runs: scripts/test.sh -L unit runs the unit suites alone, without the
# Windows leg, which runs only for the whole suite (and, on Debian 12, needs root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
# The Windows leg needs a Qt for Windows: ../shared's archive (CI always has it), QT_WIN or
# QT_WIN_ARCHIVE, or one already unpacked by an earlier build; scripts/windows/build-qt.sh
# makes one from Debian 13's source. It builds and runs in one Debian 13 system.
windows_status=0
windows_build=${WINDOWS_BUILD_DIR:-$root/build-windows}
archive=${QT_WIN_ARCHIVE:-$root/../shared/windows/qt-6.8.2-mingw-w64-x86_64.tar.xz}
if (($#)); then
    echo "== the Windows leg is left out: only what ctest $* selects runs"
elif [[ -n ${CI:-} || -n ${QT_WIN:-} || -f $archive || -f $windows_build/qt/lib/cmake/Qt6/Qt6Config.cmake ]]; then
    "$root/scripts/windows/in-debian13.sh" bash -c 'scripts/windows/build.sh && scripts/windows/test.sh' ||
        windows_status=$?
else
    echo "== the Windows leg is left out: no Qt for Windows at $archive (see scripts/windows/build-qt.sh)"
fi
cd "${BUILD_DIR:-$root/build}"
status=0
"$root/scripts/ctest-checked.sh" --parallel 2 "$@" || status=$?
((windows_status == 0)) || echo "== the Windows leg failed (see above)"
((status == 0 && windows_status == 0))
