#!/usr/bin/env bash
# Checked builds: scripts/sanitize.sh address   the whole suite under AddressSanitizer + UBSan
#                 scripts/sanitize.sh thread    the threaded suites under ThreadSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?address or thread}
"$root/scripts/setup.sh"
case $kind in
    # With clang, as the fuzzers: its unoptimised builds are far quicker than GCC's (on 2
    # cores, 146 s for the suites' programs; GCC took 267 s for everything, bench included).
    address) flags=address,undefined tests=. compiler=clang++ ;;
    # The suites whose threads are the program's own: the polling thread, its hand-over to the
    # UI thread and what the UI thread does with it (the rows and their blinks, offscreen), the
    # probe's child processes. Qt's libraries are not built with ThreadSanitizer, so under a
    # display its own threads (the xcb event reader, D-Bus) would be reported falsely.
    # With GCC: clang 14's runtime (Debian 12's) stops at the clone by which Qt starts a process
    # ("CHECK failed: tsan_rtl.cpp:234").
    thread) flags=thread tests='tst_polling|tst_probe$|tst_ui_threads' compiler=g++ ;;
    *) echo "unknown kind: $kind" >&2; exit 2 ;;
esac
build=$root/build-$kind
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$compiler \
    -DVELMARIS_SANITIZE=$flags -DBUILD_TESTING=ON >/dev/null
# Only what the chosen suites start is built (not the benchmark, the soak or the Wine driver):
# each file of this build that a selected test's command names and the build makes.
mapfile -t targets < <(python3 "$root/scripts/suite-programs.py" "$build" "$tests")
((${#targets[@]})) || { echo "no suite matches $tests" >&2; exit 1; }
cmake --build "$build" --parallel --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=23
export LSAN_OPTIONS=suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# die_after_fork=0: QProcess forks the threaded program to start ping, which execs at once.
export TSAN_OPTIONS=suppressions=$root/scripts/sanitizer/tsan.supp:halt_on_error=1:exitcode=23:die_after_fork=0
cd "$build"
"$root/scripts/ctest-checked.sh" --parallel 2 -R "$tests"
