#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR): everything, or the targets named
# (scripts/build.sh velmaris-monitor builds the program alone).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${targets[@]}"
