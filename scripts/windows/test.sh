#!/usr/bin/env bash
# The Windows program's tests under Wine, after scripts/windows/build.sh: the cross-built
# display-free suites and the Windows ping suite, then the program itself (tests/tst_wine.cpp:
# window, Wine's ping, Spanish outputs, no console window, exit, tray, installer). Each runs in
# a network namespace and a Wine prefix of its own, copied from one made once.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
linux_build=${BUILD_DIR:-$root/build}
"$root/scripts/windows/setup.sh"
base=$build/wine-base
if [[ ! -f $base/system.reg ]]; then
    echo "== making the Wine prefix the tests copy"
    rm -rf "$base"
    WINEPREFIX=$base WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
    WINEPREFIX=$base wineserver -w
fi
export VELMARIS_WINDOWS_BUILD=$build
wine64=/usr/lib/wine/wine64
runtime="Z:$build/qt/bin;Z:$build/packaging/windows/runtime"
passed=0 failed=0 skipped=()
for suite in tst_config tst_classifier tst_polling tst_row_look tst_console_ping; do
    work=$(mktemp -d)
    cp -a "$base" "$work/prefix"
    # The suite and its wineserver inside the namespace; QtTest under Wine writes to a file.
    set +e
    WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d" \
        LANG=es_ES.UTF-8 WINEPATH="$runtime" \
        "$root/tests/in-netns.sh" sh -c '"$1" "$2" -o "$3,txt"; rc=$?; wineserver -w; exit $rc' \
        run "$wine64" "$build/$suite.exe" "$work/result.txt" >/dev/null 2>"$work/stderr"
    rc=$?
    set -e
    totals=$(grep '^Totals' "$work/result.txt" 2>/dev/null || echo "no result")
    echo "== $suite (Wine): $totals"
    if ((rc != 0)); then
        grep -E -A3 '^FAIL' "$work/result.txt" 2>/dev/null || cat "$work/stderr"
        failed=$((failed + 1))
    elif grep -q '^SKIP ' "$work/result.txt"; then
        skipped+=("$suite: $(grep -m1 '^SKIP ' "$work/result.txt" | sed 's/^SKIP *: //')")
    else
        passed=$((passed + 1))
    fi
    rm -rf "$work"
done
echo "== tst_wine: the program under Wine"
log=$(mktemp)
if "$root/tests/in-netns.sh" "$root/tests/with-x.sh" --wm "$linux_build/tests/tst_wine" -maxwarnings 0 |
    tee "$log"; then
    if grep -q '^SKIP ' "$log"; then
        skipped+=("tst_wine: $(grep -m1 '^SKIP ' "$log" | sed 's/^SKIP *: //')")
    else
        passed=$((passed + 1))
    fi
else
    failed=$((failed + 1))
fi
rm -f "$log"
# A skip is no pass: named here, and a failure under CI.
for s in "${skipped[@]}"; do echo "== did not run: $s"; done
echo "windows: $passed passed, $failed failed, ${#skipped[@]} skipped"
((failed == 0)) && { [[ -z ${CI:-} ]] || ((${#skipped[@]} == 0)); }
