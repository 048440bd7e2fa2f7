#!/usr/bin/env bash
# Runs chosen suites COUNT times while every core but two is kept busy, to see whether their
# verdicts hold on a loaded machine:
#   scripts/under-load.sh COUNT CTEST ARG...      e.g. scripts/under-load.sh 20 -R '^tst_tray$'
# A busy loop is pinned to each core this script may use but the first two (LOAD_FREE_CORES
# sets how many are left free); ctest and the suites are not pinned, so that their threads
# compete for the cores as on a busy machine. Runs in the build folder (BUILD_DIR, default
# build/), through scripts/ctest-checked.sh (a selection that matches nothing fails; under CI a
# skip does). Prints each run's verdict, keeps a failed run's output in under-load-N.log in the
# build folder, and ends with the tally; fails if any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"

usage="usage: scripts/under-load.sh COUNT CTEST ARG... (e.g. 20 -R '^tst_tray\$')"
(($# >= 2)) || die "$usage"
count=$1
shift
[[ $count =~ ^[1-9][0-9]*$ ]] || die "COUNT must be a whole number above 0, not '$count'; $usage"
free=${LOAD_FREE_CORES:-2}
[[ $free =~ ^[0-9]+$ ]] || die "LOAD_FREE_CORES must be a whole number, not '$free'"
build=${BUILD_DIR:-$root/build}
[[ -f $build/CTestTestfile.cmake ]] || die "no tests configured in $build: run scripts/build.sh first"
build=$(cd "$build" && pwd)  # the logs' place, from inside it too

# The cores this process may run on, as the kernel lists them ("0-3,8,10-11").
cores=()
IFS=, read -ra ranges < <(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
for range in "${ranges[@]}"; do
    for ((core = ${range%-*}; core <= ${range#*-}; core++)); do cores+=("$core"); done
done
((${#cores[@]} > free)) || die "${#cores[@]} core(s) here, none left to load beside $free free"
loaded=("${cores[@]:free}")

for core in "${loaded[@]}"; do
    taskset -c "$core" bash -c 'while :; do :; done' &
    kill_on_exit $!
done
echo "== busy loops on cores ${loaded[*]}; cores ${cores[*]:0:free} left free; ctest $*"

cd "$build"
passed=0 failed=()
for ((run = 1; run <= count; run++)); do
    log=$build/under-load-$run.log
    start=$SECONDS
    if "$root/scripts/ctest-checked.sh" "$@" >"$log" 2>&1; then
        verdict=passed
        passed=$((passed + 1))
        rm -f "$log"
    else
        # ctest's own list of what failed, else (an error before any test ran) its last line.
        what=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|.*\))$/\1 (\2)/p' "$log" |
            paste -sd ' ')
        verdict="FAILED: ${what:-$(tail -n1 "$log")}; output in $log"
        failed+=("$run")
    fi
    echo "run $run/$count: $verdict ($((SECONDS - start)) s)"
done
echo "== $passed of $count runs passed under load${failed[*]:+; failed: runs ${failed[*]}}"
((${#failed[@]} == 0))
