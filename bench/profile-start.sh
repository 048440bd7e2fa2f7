#!/usr/bin/env bash
# Where a start's time goes, up to the first frame: bench/profile-start.sh [STARTS]
# The monitor (20 hosts) and the bare window of bench/run.sh's first-frame floor, each started
# STARTS times (default 11) under perf (cpu-clock samples with short call graphs); prints, from
# exec to the first frame, the CPU milliseconds per start of each by what was running
# (bench/start_profile.py sorts them), and the difference. perf's own work makes the figures
# larger than bench/run.sh's; the columns are comparable with each other. Needs root (or
# kernel.perf_event_paranoid at most 1) and installs linux-perf.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
. "$root/bench/lib.sh"
build=${BUILD_DIR:-$root/build}
if [[ -z ${INSIDE_X:-} ]]; then
    "$root/scripts/setup.sh"
    "$root/scripts/install-packages.sh" linux-perf python3
    "$root/scripts/build.sh"
    INSIDE_X=1 exec "$root/tests/run/with-x.sh" "$0" "$@"
fi

starts=${1:-11}
work=$(mktemp -d)
# KEEP_PROFILE=1 keeps the samples (one file a start) for a closer look.
if [[ -n ${KEEP_PROFILE:-} ]]; then echo "samples kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
bench_config "$work/config.json" 3600

# profile NAME COMMAND...: sorts the samples of STARTS starts of COMMAND, each up to its first
# frame, into NAME.ms.
profile() {
    local name=$1 i runs=()
    shift
    for i in $(seq "$starts"); do
        (cd "$work" && PATH="$build/bench/fake:$PATH" perf record -q -e cpu-clock -F 10000 \
            --call-graph dwarf,4096 -o "$work/$name.data" -- "$build/bench/mapwait" "$@") \
            >"$work/$name-$i.up"
        perf script -i "$work/$name.data" -F comm,time,period,ip,sym,dso 2>/dev/null >"$work/$name-$i.txt"
        rm -f "$work/$name.data"
        runs+=("$work/$name-$i.txt" "$(awk '{print $2}' "$work/$name-$i.up")")
    done
    python3 "$root/bench/start_profile.py" "$(basename "$1")" "${runs[@]}" >"$work/$name.ms"
}
echo "== $starts starts each under perf"
profile monitor "$build/src/app/velmaris-monitor"
profile bare "$build/bench/bare_window" $((56 + 30 * 20))

echo
printf '%-56s %8s %8s %8s\n' "CPU ms per start" monitor bare more
# The monitor's groups in its order, then those only the bare window has.
awk -F'\t' 'FNR == NR { order[++n] = $1; mon[$1] = $2; next }
            { bare[$1] = $2; if (!($1 in mon)) order[++n] = $1 }
            END { for (i = 1; i <= n; i++) {
                      k = order[i]
                      printf "%-56s %8.1f %8.1f %+8.1f\n", k, mon[k], bare[k], mon[k] - bare[k] } }' \
    "$work/monitor.ms" "$work/bare.ms"
