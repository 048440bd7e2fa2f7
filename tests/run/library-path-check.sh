#!/usr/bin/env bash
# The program loads its libraries from the system only, never from the folder it is started in
# (the folder of config.json): started beside a broken libQt6Core.so.6, it must still run.
# library-path-check.sh PROGRAM
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
program=$1
make_temp_dir work
echo 'not a library' >"$work/libQt6Core.so.6"
echo '{}' >"$work/config.json"
status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen timeout 3 "$program" >"$work/out" 2>&1) || status=$?
if ((status != 124)); then
    echo "FAIL: the program ended with status $status instead of running:" >&2
    cat "$work/out" >&2
    exit 1
fi
echo "PASS: ran for 3 s beside a broken libQt6Core.so.6"
