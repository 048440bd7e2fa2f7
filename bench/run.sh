#!/usr/bin/env bash
# The monitor's costs, each beside its floor measured in the same run: bench/run.sh [--short]
# (--short: few repetitions, to prove the benchmark works; CI runs it so and asserts nothing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [[ -z ${INSIDE_X:-} ]]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh"
    INSIDE_X=1 exec "$root/tests/run/with-x.sh" "$0" "$@"
fi

short=0
[[ ${1:-} == --short ]] && short=1
reps=$((short ? 3 : 11))
idle_seconds=$((short ? 3 : 60))
growth_passes=$((short ? 100 : 1000))  # 20 hosts each: 2,000 or 20,000 probes

fake=$build/bench/fake
program=$build/src/app/velmaris-monitor
bare=$build/bench/bare_window
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hosts=$(for i in $(seq 20); do printf '%s{"name":"h%d","ip":"127.0.0.1"}' "$([[ $i == 1 ]] || echo ,)" "$i"; done)
printf '{"intervalo_ping":3600,"hosts":[%s]}' "$hosts" >"$work/config.json"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Starts a program in the work folder with the stand-in ping; its pid in $started.
start_in_work() { (cd "$work" && PATH="$fake:$PATH" exec "$@") & started=$!; }
# Ends that program with SIGTERM. It must have run until then: one that ended on its own would
# leave its figures read from a dead process.
stop_started() {
    local status=0
    kill "$started" 2>/dev/null || echo "$1 was no longer running" >&2
    wait "$started" 2>/dev/null || status=$?
    if ((status != 128 + 15)); then
        echo "$1 ended on its own (status $status) before the benchmark stopped it" >&2
        exit 1
    fi
}

echo "== probe pass: 20 probes, the monitor against a posix_spawn loop ($reps runs each)"
: >"$work/pass" >"$work/floor" >"$work/lat_med" >"$work/lat_max"
for _ in $(seq "$reps"); do
    PATH="$fake:$PATH" "$build/bench/bench_monitor" 20 10 >"$work/run"
    awk '/^pass_us/ {print $2}' "$work/run" | median >>"$work/pass"
    awk '/^latency_us/ {print $2 >> "'"$work/lat_med"'"; print $3 >> "'"$work/lat_max"'"}' "$work/run"
    "$build/bench/spawn_floor" "$fake/ping" 20 10 | median >>"$work/floor"
done
pass=$(median <"$work/pass")
floor=$(median <"$work/floor")
lat_med=$(median <"$work/lat_med")
lat_max=$(sort -n "$work/lat_max" | tail -n1)

echo "== start-up to the window mapped and to its first frame, and memory after the first pass ($reps runs each)"
# The first frame fills the whole window: its floor is a bare window of the monitor's size.
monitor_height=$((56 + 30 * 20))
: >"$work/up" >"$work/up_bare" >"$work/up_bare_tall" >"$work/rss" >"$work/rss_bare"
for _ in $(seq "$reps"); do
    (cd "$work" && PATH="$fake:$PATH" "$build/bench/mapwait" "$program") >>"$work/up"
    "$build/bench/mapwait" "$bare" >>"$work/up_bare"
    "$build/bench/mapwait" "$bare" "$monitor_height" >>"$work/up_bare_tall"
    start_in_work "$program"
    sleep 2
    rss_kib "$started" >>"$work/rss"
    stop_started "$program"
    start_in_work "$bare"
    sleep 2
    rss_kib "$started" >>"$work/rss_bare"
    stop_started "$bare"
done
# Each line: microseconds to the window mapped, to its first frame drawn.
up=$(awk '{print $1}' "$work/up" | median)
up_bare=$(awk '{print $1}' "$work/up_bare" | median)
frame=$(awk '{print $2}' "$work/up" | median)
frame_bare=$(awk '{print $2}' "$work/up_bare_tall" | median)
rss=$(median <"$work/rss")
rss_bare=$(median <"$work/rss_bare")

echo "== idle: CPU ticks of the program over ${idle_seconds}s between passes"
start_in_work "$program"
sleep 2
before=$(cpu_ticks "$started")
sleep "$idle_seconds"
idle=$(($(cpu_ticks "$started") - before))
stop_started "$program"

echo "== reading one output: real outputs of Windows' ping in many languages and of iputils"
read -r _ classify_median classify_worst < <("$build/bench/bench_classify" \
    "$root/tests/data/windows-languages.jsonl" $((short ? 200 : 2000)) | grep '^classify_ns')

echo "== growth: $((growth_passes * 20)) probes"
PATH="$fake:$PATH" FAKE_PING_ALTERNATE=1 "$build/bench/bench_monitor" 20 "$growth_passes" >"$work/growth"
read -r _ rss_first rss_last < <(grep '^rss_kib' "$work/growth")
read -r _ threads_first threads_last < <(grep '^threads' "$work/growth")

cat <<EOT

| figure | monitor | floor | ratio | goal |
|---|---|---|---|---|
| probe pass, 20 hosts (median) | $((pass / 1000)).$(((pass % 1000) / 100)) ms | $((floor / 1000)).$(((floor % 1000) / 100)) ms | $(ratio "$pass" "$floor") | ≤ 1.10 |
| idle CPU over ${idle_seconds} s | $idle ticks | | | 0 ticks |
| memory after first pass (RSS, median) | $((rss / 1024)) MiB | $((rss_bare / 1024)) MiB | $(ratio "$rss" "$rss_bare") | ≤ 1.15 |
| start-up to window mapped (median) | $((up / 1000)) ms | $((up_bare / 1000)) ms | $(ratio "$up" "$up_bare") | ≤ 1.15 |
| start-up to first frame drawn (median; floor as large as the monitor) | $((frame / 1000)) ms | $((frame_bare / 1000)) ms | $(ratio "$frame" "$frame_bare") | |
| reading one output (per output) | median $(ratio "$classify_median" 1000) µs, worst $(ratio "$classify_worst" 1000) µs | | | µs |
| update latency, ping end to status set | median $lat_med µs, worst $lat_max µs | | | < 5 ms, < 20 ms |
| growth over $((growth_passes * 20)) probes | RSS $((rss_last - rss_first)) KiB, threads $threads_first → $threads_last | | | < 1 MiB, same |
EOT
