# shellcheck shell=bash
# Sourced by the benchmark's scripts (bench/run.sh, bench/watch-cost.sh).
# stop_program PID NAME: ends a program the benchmark started with SIGTERM, and fails the
# benchmark (exit 1) where that went wrong: status 0 where the program takes SIGTERM as its way
# out, 143 where it dies of it (older commits, the floors), anything else a fault. It must have
# run until then: one that ended on its own would leave its figures read from a dead process.
stop_program() {
    local pid=$1 name=$2 status=0 state
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || state=gone
    if [[ $state == Z || $state == gone ]]; then
        wait "$pid" 2>/dev/null || status=$?
        echo "$name ended on its own (status $status) before the benchmark stopped it" >&2
        exit 1
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || status=$?
    if ((status != 0 && status != 128 + 15)); then
        echo "$name ended with status $status when the benchmark stopped it" >&2
        exit 1
    fi
}
