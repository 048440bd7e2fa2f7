#!/usr/bin/env bash
# What watching costs a user's processor at a pace: bench/watch-cost.sh [SECONDS] [PACE]
# The monitor with 20 hosts against the ping stand-in at intervalo_ping PACE (default 5, the
# program's default) for SECONDS (default 300) after its start-up; prints its own CPU (utime +
# stime of the process, /proc/PID/stat fields 14 and 15) and its reaped children's (the pings,
# fields 16 and 17), each in ticks and as a share of one core over the wall time. PROGRAM
# names another build of the monitor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
. "$root/bench/lib.sh"
build=${BUILD_DIR:-$root/build}
if [[ -z ${INSIDE_X:-} ]]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh"
    INSIDE_X=1 exec "$root/tests/run/with-x.sh" "$0" "$@"
fi
seconds=${1:-300} pace=${2:-5}
if ! [[ $seconds =~ ^[1-9][0-9]*$ && $pace =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bench/watch-cost.sh [SECONDS] [PACE], both whole numbers above 0" >&2
    exit 2
fi
program=${PROGRAM:-$build/src/app/velmaris-monitor}
make_temp_dir work
bench_config "$work/config.json" "$pace"

# Own ticks, children's ticks.
ticks() {
    local utime stime cutime cstime
    read -r utime stime cutime cstime < <(proc_stat "$1" 14 15 16 17)
    echo $((utime + stime)) $((cutime + cstime))
}
(cd "$work" && FAKE_PING_LOG=$work/pings PATH="$build/bench/fake:$PATH" exec "$program") &
pid=$!
kill_on_exit "$pid"  # where the benchmark fails before stopping it
wait_first_pass "$pid" "$work/pings" "$program"
read -r own_before children_before < <(ticks "$pid")
probes_before=$(wc -l <"$work/pings")
start=$(date +%s%N)
sleep "$seconds"
read -r own_after children_after < <(ticks "$pid")
probes=$(($(wc -l <"$work/pings") - probes_before))
wall_ms=$((($(date +%s%N) - start) / 1000000))
stop_program "$pid" "$program"
own=$((own_after - own_before)) children=$((children_after - children_before))
awk -v own="$own" -v children="$children" -v probes="$probes" -v wall="$wall_ms" \
    -v hz="$(getconf CLK_TCK)" -v seconds="$seconds" -v pace="$pace" 'BEGIN {
    core = wall / 1000 * hz
    printf "%d s at intervalo_ping %d, 20 hosts: %d probes\n", seconds, pace, probes
    printf "own CPU:      %d ticks, %.3f %% of one core, %.0f µs a probe\n", own, 100 * own / core, own * 1e6 / hz / probes
    printf "children CPU: %d ticks, %.3f %% of one core (the stand-in ping, not the real one)\n", children, 100 * children / core
}'
