#!/usr/bin/env bash
# Sets up, builds and starts the monitor in a folder holding a config.json (default: examples/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "${1:-$root/examples}"
exec "${BUILD_DIR:-$root/build}/src/app/velmaris-monitor"
