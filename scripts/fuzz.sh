#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each for SECONDS (default 60):
#   scripts/fuzz.sh [SECONDS]        e.g. scripts/fuzz.sh 3600 for an hour each
# New inputs found go to build-fuzz/corpus/; a crash leaves its input in build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELMARIS_FUZZ=ON -DVELMARIS_SANITIZE=address,undefined -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_config fuzz_ping_output
for target in config ping_output; do
    seeds=$root/fuzz/corpus/${target%_output}
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds}s"
    (cd "$build" && ./fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -timeout=60 \
        -print_final_stats=1 "$corpus" "$seeds" 2>&1 | grep -E 'DONE|stat::|==|SUMMARY|^Done' || true)
    # A crash leaves crash-* / timeout-* / oom-* behind: that is a failure.
    if compgen -G "$build/crash-*" >/dev/null || compgen -G "$build/timeout-*" >/dev/null ||
        compgen -G "$build/oom-*" >/dev/null; then
        echo "fuzz_$target found a failing input:" "$build"/{crash,timeout,oom}-* 2>/dev/null
        exit 1
    fi
done
