#!/usr/bin/env bash
# Runs ctest in the current build folder (arguments go to it) and then names every suite that
# did not run and why (the reason tests/run/qtest-status.sh gives). A skip is no pass: under CI it
# fails the run.
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# A selection that matches nothing (a renamed suite) is a failure, not an empty pass.
ctest --output-on-failure --no-tests=error "$@" | tee "$log" || status=$?
# ctest lists them as "  7 - tst_live (Skipped)" under "The following tests did not run:".
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
if ((${#skipped[@]})); then
    echo "== ${#skipped[@]} suite(s) did not run:"
    for name in "${skipped[@]}"; do
        # Each suite's output stands in LastTest.log after a line "N/M Testing: NAME".
        reason=$(awk -v name="$name" '$2 == "Testing:" { on = ($3 == name) }
                                      on && sub(/^qtest-status: skipped: /, "") { print; exit }' \
            Testing/Temporary/LastTest.log)
        echo "   $name: ${reason:-no reason given}"
    done
    if [[ -n ${CI:-} ]]; then
        echo "== CI: a suite that must run did not"
        status=1
    fi
fi
exit "$status"
