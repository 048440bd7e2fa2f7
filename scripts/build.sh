#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR): everything, or the targets named
# (scripts/build.sh velmaris-monitor builds the program alone). Everything includes the tests
# and the benchmark; named targets leave a new build folder without them, so that building the
# program needs none of their packages (a folder that has them keeps them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
testing=()
(($#)) || testing=(-DBUILD_TESTING=ON)
# Commands run side by side (as in CI) may build the same folder: one at a time.
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${testing[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${targets[@]}"
