#!/usr/bin/env bash
# A long run of the real program against a ping stand-in that answers, fails and hangs in turns:
#   scripts/soak.sh [MINUTES]   (default 30)
# Prints memory, threads and open files every 30 s; fails if they grow, if a row stops
# following its host, or if the window stops answering to drag, tray or exit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
minutes=${1:-30}
# QtTest's own limit for one test function, in ms: the run plus ten minutes for the checks.
export QTEST_FUNCTION_TIMEOUT=$(((minutes + 10) * 60000))
SOAK_MINUTES=$minutes exec "$root/tests/run/with-x.sh" "${BUILD_DIR:-$root/build}/tests/soak" -maxwarnings 0
