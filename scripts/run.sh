#!/usr/bin/env bash
# Sets up, builds and starts the monitor in a folder holding a config.json (default: examples/).
# Installs and builds only what the program needs; scripts/test.sh brings the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" velmaris-monitor
cd "${1:-$root/examples}"
exec "${BUILD_DIR:-$root/build}/src/app/velmaris-monitor"
