# shellcheck shell=bash
# The benchmark scripts' own functions (bench/run.sh, watch-cost.sh, profile-start.sh), sourced
# after scripts/lib.sh, whose proc_stat and wait_for they use.

# bench_config FILE PACE: a config.json of 20 hosts, all 127.0.0.1 (the stand-in ping answers
# them at once), at intervalo_ping PACE.
bench_config() {
    local hosts i
    hosts=$(for i in $(seq 20); do printf '%s{"name":"h%d","ip":"127.0.0.1"}' "$([[ $i == 1 ]] || echo ,)" "$i"; done)
    printf '{"intervalo_ping":%d,"hosts":[%s]}' "$2" "$hosts" >"$1"
}

# settled PID: no thread of the process is running or waiting to run, and it has no child
# (a ping not yet reaped is one): what it was doing has been done.
settled() {
    local task
    for task in /proc/"$1"/task/*; do
        [[ $(proc_stat "$1/task/${task##*/}" 3) != R ]] || return 1
        [[ -z $(<"$task/children") ]] || return 1
    done
}
# first_pass_done PID LOG: the program has started its 20 pings (the stand-in writes a line
# to LOG, FAKE_PING_LOG, at each start), reaped them and settled.
first_pass_done() {
    local starts
    starts=$(wc -l <"$2") && ((starts >= 20)) && settled "$1"
}
# wait_first_pass PID LOG NAME: until then, or the benchmark fails (in 60 s, or at once
# where the program ended).
wait_first_pass() {
    WAIT_WHILE_PID=$1 wait_for 60 "$3's first pass (20 pings in $2)" first_pass_done "$1" "$2"
}
# window_shown PID: the process has a window on the screen (by _NET_WM_PID, which Qt sets) and
# has settled.
window_shown() { [[ -n $(xdotool search --onlyvisible --pid "$1" 2>/dev/null) ]] && settled "$1"; }

# stop_program PID NAME: ends a program the benchmark started with SIGTERM, and fails the
# benchmark (exit 1) where that went wrong: status 0 where the program takes SIGTERM as its way
# out, 143 where it dies of it (older commits, the floors), anything else a fault. It must have
# run until then: one that ended on its own would leave its figures read from a dead process.
stop_program() {
    local pid=$1 name=$2 status=0
    if ! is_alive "$pid"; then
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
