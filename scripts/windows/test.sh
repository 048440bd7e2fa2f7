#!/usr/bin/env bash
# The Windows program's tests under Wine, after scripts/windows/build.sh: the cross-built
# display-free suites and the Windows ping suite, then the program itself (tests/tst_wine.cpp:
# window, Wine's ping, Spanish outputs, no console window, exit, tray, installer), and, when
# they are signed, the signatures of what a user gets (the installed uninstaller too). Each runs in
# a network namespace and a Wine prefix of its own, copied from one made once. Runs in the
# Debian 13 system the build ran in (scripts/windows/in-debian13.sh): Wine 10.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -n ${VELMARIS_DEBIAN13:-} ]] || exec "$root/scripts/windows/in-debian13.sh" "$root/scripts/windows/test.sh" "$@"
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
linux_build=$build/linux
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
# judge NAME STATUS OUTPUT: counts a suite run by tests/run/qtest-status.sh by the status it passed
# on (77: skipped, its reason on the last line of OUTPUT).
judge() {
    local line
    line=$(sed -n 's/^qtest-status: \(Totals:.*\)/\1/p' "$3" | head -n 1)
    [[ $1 == tst_wine ]] || echo "== $1: ${line:-no result}"
    case $2 in
        0) passed=$((passed + 1)) ;;
        77) skipped+=("$1: $(sed -n 's/^qtest-status: skipped: //p' "$3")") ;;
        *) [[ $1 == tst_wine ]] || cat "$3"
           failed=$((failed + 1)) ;;
    esac
}
# Each run: the suite, the locale Wine starts in, the Windows version it reports, and (for the
# code-page runs) the OEM code page that locale must give and the one test function to run.
runs=(
    "tst_config es_ES.UTF-8 win10" "tst_classifier es_ES.UTF-8 win10"
    "tst_polling es_ES.UTF-8 win10" "tst_row_look es_ES.UTF-8 win10"
    "tst_placement es_ES.UTF-8 win10" "tst_console_ping es_ES.UTF-8 win10"
    "tst_console_ping ru_RU.UTF-8 win10 866 outputs_in_the_users_code_page"
    "tst_console_ping ja_JP.UTF-8 win10 932 outputs_in_the_users_code_page"
    "tst_console_ping ko_KR.UTF-8 win10 949 outputs_in_the_users_code_page"
    "tst_windows_style es_ES.UTF-8 win10" "tst_windows_style es_ES.UTF-8 win11"
)
for run in "${runs[@]}"; do
    read -r suite locale version oemcp function <<<"$run"
    name="$suite${function:+ ($locale)}"
    [[ $suite == tst_windows_style ]] && name="$suite ($version)"
    work=$(mktemp -d)
    cp -a "$base" "$work/prefix"
    export WINEPREFIX=$work/prefix WINEDEBUG=-all
    "$wine64" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d "$version" /f >/dev/null 2>&1
    wineserver -w
    # The style suite runs from a copy of the portable folder, which its plugins come from, and
    # shows a window: on an X server of its own.
    exe=$build/$suite.exe
    runner=("$root/tests/run/in-netns.sh")
    if [[ $suite == tst_windows_style ]]; then
        cp -a "$build/deploy" "$work/app"
        cp "$exe" "$work/app/"
        exe=$work/app/$suite.exe
        runner+=("$root/tests/run/with-x.sh")
    fi
    # The suite and its wineserver inside the namespace; QtTest under Wine writes to a file,
    # which tests/run/qtest-status.sh reads (status 0 without its totals is no pass).
    rc=0
    WINEDLLOVERRIDES="winemenubuilder.exe=d" VELMARIS_WINDOWS_VERSION=$version \
        LANG=$locale LC_ALL=$locale VELMARIS_OEMCP=${oemcp:-} WINEPATH="$runtime" \
        "$root/tests/run/qtest-status.sh" --file "$work/result.txt" "${runner[@]}" \
        sh -c '"$1" "$2" -o "$3,txt" $4; rc=$?; wineserver -w; exit $rc' \
        run "$wine64" "$exe" "$work/result.txt" "${function:-}" >"$work/status" || rc=$?
    judge "$name (Wine)" "$rc" "$work/status"
    rm -rf "$work"
    unset WINEPREFIX WINEDEBUG
done
# Given the maker's certificate, what a user gets is signed by it (scripts/windows/sign.sh
# --verify): the program in the zip, the installer, and what the installer installs (the
# program, and the uninstaller NSIS wrote and signed inside the installer's build). The suites
# above and tst_wine run the same signed files. Counted as one more suite.
check_signatures() {
    local work setup installed status=0 rc=0
    work=$(mktemp -d)
    setup=$(ls "$build"/velmaris-monitor-*-win64-setup.exe)
    unzip -q -d "$work/zip" "$build"/velmaris-monitor-*-win64.zip velmaris-monitor.exe
    cp -a "$base" "$work/prefix"
    # The installer, silent, in a prefix and a network namespace of its own.
    WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d" \
        timeout 300 "$root/tests/run/in-netns.sh" "$root/tests/run/with-x.sh" \
        sh -c '"$1" "$2" /S && wineserver -w' run "$wine64" "$setup" || rc=$?
    installed=$(find "$work/prefix/drive_c/users" -type d -path '*/AppData/Local/Programs/velmaris-monitor')
    echo "== signatures"
    if ((rc != 0)) || [[ -z $installed ]]; then
        echo "the signed installer did not install (status $rc; 124: gave up after 300 s)"
        status=1
    else
        "$root/scripts/windows/sign.sh" --verify "$work/zip/velmaris-monitor.exe" "$setup" \
            "$installed/velmaris-monitor.exe" "$installed/uninstall.exe" || status=1
        cmp "$work/zip/velmaris-monitor.exe" "$installed/velmaris-monitor.exe" ||
            { echo "the installer's program is not the zip's"; status=1; }
    fi
    rm -rf "$work"
    if ((status == 0)); then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
sign_status=0
"$root/scripts/windows/sign.sh" --given || sign_status=$?
case $sign_status in
    0) check_signatures ;;
    1) skipped+=("signatures: no certificate given (scripts/windows/sign.sh), the files are unsigned") ;;
    *) exit 1 ;;
esac
echo "== tst_wine: the program under Wine"
log=$(mktemp)
rc=0
"$root/tests/run/qtest-status.sh" "$root/tests/run/in-netns.sh" "$root/tests/run/with-x.sh" --wm \
    "$linux_build/tests/tst_wine" -maxwarnings 0 | tee "$log" || rc=$?
judge tst_wine "$rc" "$log"
rm -f "$log"
# A skip is no pass: named here, and a failure under CI.
for s in "${skipped[@]}"; do echo "== did not run: $s"; done
echo "windows: $passed passed, $failed failed, ${#skipped[@]} skipped"
((failed == 0)) && { [[ -z ${CI:-} ]] || ((${#skipped[@]} == 0)); }
