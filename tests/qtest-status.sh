#!/usr/bin/env bash
# Runs a QtTest suite (behind its runner: tests/qtest-status.sh RUNNER... SUITE ARGS...) and
# passes its status on. A suite that passed but skipped a case ends with status 77, which CTest
# shows as skipped (SKIP_RETURN_CODE): a skip never reads as a pass, and a failure beside a
# skip stays a failure.
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
if ((status == 0)) && grep -q '^SKIP   : ' "$out"; then
    exit 77
fi
exit "$status"
