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
# Each run: the suite, the locale Wine starts in, and (for the code-page runs) the OEM code
# page that locale must give and the one test function to run.
runs=(
    "tst_config es_ES.UTF-8" "tst_classifier es_ES.UTF-8" "tst_polling es_ES.UTF-8"
    "tst_row_look es_ES.UTF-8" "tst_placement es_ES.UTF-8" "tst_console_ping es_ES.UTF-8"
    "tst_console_ping ru_RU.UTF-8 866 outputs_in_the_users_code_page"
    "tst_console_ping ja_JP.UTF-8 932 outputs_in_the_users_code_page"
    "tst_console_ping ko_KR.UTF-8 949 outputs_in_the_users_code_page"
)
for run in "${runs[@]}"; do
    read -r suite locale oemcp function <<<"$run"
    name="$suite${function:+ ($locale)}"
    work=$(mktemp -d)
    cp -a "$base" "$work/prefix"
    # The suite and its wineserver inside the namespace; QtTest under Wine writes to a file.
    set +e
    WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d" \
        LANG=$locale LC_ALL=$locale VELMARIS_OEMCP=${oemcp:-} WINEPATH="$runtime" \
        "$root/tests/in-netns.sh" sh -c '"$1" "$2" -o "$3,txt" $4; rc=$?; wineserver -w; exit $rc' \
        run "$wine64" "$build/$suite.exe" "$work/result.txt" "${function:-}" >/dev/null 2>"$work/stderr"
    rc=$?
    set -e
    totals=$(grep '^Totals' "$work/result.txt" 2>/dev/null || echo "no result")
    echo "== $name (Wine): $totals"
    if ((rc != 0)); then
        grep -E -A3 '^FAIL' "$work/result.txt" 2>/dev/null || cat "$work/stderr"
        failed=$((failed + 1))
    elif [[ $totals == "no result" ]]; then
        # Status 0 and no totals: the suite never ran to its end (or never started), no pass.
        echo "   it ended with status 0 but wrote no result:"
        cat "$work/stderr"
        failed=$((failed + 1))
    elif grep -q '^SKIP ' "$work/result.txt"; then
        skipped+=("$name: $(grep -m1 '^SKIP ' "$work/result.txt" | sed 's/^SKIP *: //')")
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
