#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the Windows program cross-built and tested
# under Wine, then the Linux suite (CTest, whose summary closes the output). The tests start
# their own X servers, compositors, window manager, tray hosts, session buses and network
# namespaces; they need root for the namespaces. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
"$root/scripts/windows/build.sh"
"$root/scripts/windows/test.sh"
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel 2 "$@"
