#!/usr/bin/env bash
# Runs a QtTest suite (behind its runner) and passes its status on; the one place that reads
# QtTest's own lines:
#   tests/run/qtest-status.sh [--file RESULT] RUNNER... SUITE ARGS...
# A suite that passed but skipped a case ends with status 77, which CTest shows as skipped
# (SKIP_RETURN_CODE): a skip never reads as a pass, and a failure beside a skip stays a failure.
# Its last line then says why: "qtest-status: skipped: REASON" (scripts/ctest-checked.sh and
# scripts/windows/test.sh name it). With --file the suite writes its result to RESULT (QtTest
# under Wine writes nothing to a pipe): the result is judged and printed from there, after a
# line "qtest-status: Totals: …", and a suite that ended with status 0 without writing its
# totals has not run to its end: status 1.
set -uo pipefail
result=
if [[ ${1:-} == --file ]]; then
    result=${2:?usage: tests/run/qtest-status.sh [--file RESULT] RUNNER... SUITE ARGS...}
    shift 2
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if [[ -n $result ]]; then
    "$@" >"$out" 2>&1
    status=$?
    if ! totals=$(grep -m1 '^Totals:' "$result" 2>/dev/null); then
        echo "qtest-status: no result written (status $status):"
        cat "$out"
        ((status != 0)) || status=1
        exit "$status"
    fi
    echo "qtest-status: $totals"
    cp "$result" "$out"
    ((status == 0)) || cat "$out"
else
    "$@" 2>&1 | tee "$out"
    status=${PIPESTATUS[0]}
fi
if ((status == 0)) && grep -q '^SKIP   : ' "$out"; then
    echo "qtest-status: skipped: $(grep -m1 '^SKIP   : ' "$out" | sed 's/^SKIP *: //')"
    exit 77
fi
exit "$status"
