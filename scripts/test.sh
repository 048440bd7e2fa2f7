#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. The tests start their own X servers, window
# manager, tray host and network namespaces; they need root for the namespaces.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel 2 "$@"
