#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each for SECONDS (default 60):
#   scripts/fuzz.sh [SECONDS]        e.g. scripts/fuzz.sh 3600 for an hour each
# New inputs found go to build-fuzz/corpus/; a failing input (crash, leak, timeout, ...) goes to
# build-fuzz/artifacts/ and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELMARIS_FUZZ=ON -DVELMARIS_SANITIZE=address,undefined -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_config fuzz_ping_output
status=0
for target in config ping_output; do
    seeds=$root/fuzz/corpus/${target%_output}
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz_$target for ${seconds}s"
    log=$build/fuzz_$target.log
    rc=0
    (cd "$build" && ./fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -timeout=60 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds") >"$log" 2>&1 || rc=$?
    # The summary lines, if any (the fuzzer's own status is rc, checked below).
    grep -E 'DONE|stat::|==|SUMMARY|^Done' "$log" || true
    # Whatever the fuzzer leaves behind (crash-, leak-, timeout-, oom-, slow-unit-) is a failure,
    # and so is its own failing status.
    found=("$artifacts"/*)
    if [[ -e ${found[0]} ]]; then
        echo "fuzz_$target found failing input(s):" "${found[@]}"
        status=1
    fi
    if ((rc != 0)); then
        echo "fuzz_$target ended with status $rc (log: $log)"
        tail -n 40 "$log"
        status=1
    fi
done
exit "$status"
