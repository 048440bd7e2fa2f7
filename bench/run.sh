#!/usr/bin/env bash
# The monitor's costs, each beside its floor measured in the same run:
#   bench/run.sh [--short] [--against REV]
# --short: few repetitions, to prove the benchmark works; CI runs it so and asserts nothing.
# --against REV: REV's program as well (exported and built in build-against-SHORTREV/), each
# figure taken for both in turn in every repetition (this tree, then REV) under the same
# conditions, both ratios and their difference printed. Only the program comes from REV; the
# benchmark's own programs and floors are this tree's, shared by both sides. Figures timed by
# programs that link the monitor's libraries (the probe pass without pauses, reading one
# output, latency, growth) are this tree's only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
. "$root/bench/lib.sh"
build=${BUILD_DIR:-$root/build}
usage="usage: bench/run.sh [--short] [--against REV]"

arguments=("$@")
short=0 against=
while (($#)); do
    case $1 in
        --short) short=1 ;;
        --against)
            [[ -n ${2:-} ]] || { echo "bench/run.sh: --against needs a commit; $usage" >&2; exit 2; }
            against=$2
            shift
            ;;
        *) echo "bench/run.sh: unknown argument '$1'; $usage" >&2; exit 2 ;;
    esac
    shift
done

programs=("$build/src/app/velmaris-monitor")
labels=("this tree")
if [[ -n $against ]]; then
    if ! rev=$(git -C "$root" rev-parse --verify --quiet "$against^{commit}"); then
        echo "bench/run.sh: '$against' names no commit of this repository" >&2
        exit 2
    fi
    short_rev=$(git -C "$root" rev-parse --short "$rev")
    # Ignored by git (/build*/); a commit's tree never changes, so its export is kept.
    against_dir=$root/build-against-$short_rev
    programs+=("$against_dir/build/src/app/velmaris-monitor")
    labels+=("$short_rev")
fi

if [[ -z ${INSIDE_X:-} ]]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh"
    if [[ -n $against ]]; then
        echo "== building $short_rev's program in $against_dir"
        if [[ ! -e $against_dir/src/.exported ]]; then
            rm -rf "$against_dir/src"
            mkdir -p "$against_dir/src"
            git -C "$root" archive "$rev" | tar -x -C "$against_dir/src"
            touch "$against_dir/src/.exported"
        fi
        cmake -S "$against_dir/src" -B "$against_dir/build" -G Ninja \
            -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
        cmake --build "$against_dir/build" --parallel --target velmaris-monitor
        if [[ ! -x ${programs[1]} ]]; then
            echo "bench/run.sh: $short_rev's build has no ${programs[1]}" >&2
            exit 1
        fi
    fi
    INSIDE_X=1 exec "$root/tests/run/with-x.sh" "$0" "${arguments[@]}"
fi

reps=$((short ? 3 : 11))
idle_seconds=$((short ? 3 : 60))
growth_passes=$((short ? 100 : 1000))  # 20 hosts each: 2,000 or 20,000 probes
watch_reps=$((short ? 2 : 5))
watch_seconds=$((short ? 4 : 12))  # each, at a 1 s pace: about 80 or 240 probes

fake=$build/bench/fake
bare=$build/bench/bare_window
sides=$(seq 0 $((${#programs[@]} - 1)))
make_temp_dir work
bench_config "$work/config.json" 3600
mkdir "$work/paced"
bench_config "$work/paced/config.json" 1

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# emptied NAME...: the work folder's files NAME made empty.
emptied() {
    local name
    for name; do : >"$work/$name"; done
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# The process's own CPU (utime + stime), not its reaped children's.
cpu_ticks() {
    local utime stime
    read -r utime stime < <(proc_stat "$1" 14 15)
    echo $((utime + stime))
}
tick_us=$((1000000 / $(getconf CLK_TCK)))
# Starts a program in a folder (default the work folder) with the stand-in ping, which logs
# each start to $work/pings (emptied first); its pid in $started. start_in_work [-C FOLDER]
# PROGRAM... Where the benchmark fails before stopping it, it is ended with the script.
started=
on_exit '[[ -z $started ]] || kill "$started" 2>/dev/null'
start_in_work() {
    local folder=$work
    [[ $1 == -C ]] && folder=$2 && shift 2
    emptied pings
    (cd "$folder" && FAKE_PING_LOG=$work/pings PATH="$fake:$PATH" exec "$@") &
    started=$!
}
# Until the program started so has made its first pass (bench/lib.sh).
wait_started_pass() { wait_first_pass "$started" "$work/pings" "$1"; }
# Ends that program with SIGTERM (bench/lib.sh).
stop_started() {
    stop_program "$started" "$1"
    started=
}

echo "== probe pass: 20 probes, the monitor's code against a posix_spawn loop ($reps runs each)"
emptied pass floor lat_med lat_max
for _ in $(seq "$reps"); do
    PATH="$fake:$PATH" "$build/bench/bench_monitor" 20 10 >"$work/run"
    awk '/^pass_us/ {print $2}' "$work/run" | median >>"$work/pass"
    awk '/^latency_us/ {print $2 >> "'"$work/lat_med"'"; print $3 >> "'"$work/lat_max"'"}' "$work/run"
    "$build/bench/spawn_floor" "$fake/ping" 20 10 | awk '/^pass_us/ {print $2}' | median >>"$work/floor"
done
pass=$(median <"$work/pass")
floor=$(median <"$work/floor")
lat_med=$(median <"$work/lat_med")
lat_max=$(sort -n "$work/lat_max" | tail -n1)

echo "== watching: the program at a 1 s pace, its own CPU per probe against the spawn loop's, $watch_reps × ${watch_seconds}s each"
# Each side's ticks and probes over its runs, and each full pass's span from its first probe's
# start to its last's; the spawn loop runs as many probes as the program did just before it.
for side in $sides; do emptied "watch-$side" "span-$side"; done
emptied watch_floor
for _ in $(seq "$watch_reps"); do
    for side in $sides; do
        start_in_work -C "$work/paced" "${programs[side]}"
        wait_started_pass "${programs[side]}"
        before=$(cpu_ticks "$started") probes_before=$(wc -l <"$work/pings")
        sleep "$watch_seconds"
        after=$(cpu_ticks "$started") probes_after=$(wc -l <"$work/pings")
        stop_started "${programs[side]}"
        probes=$((probes_after - probes_before))
        if ((probes < 20)); then
            echo "${programs[side]} ran $probes probes in ${watch_seconds}s at a 1 s pace" >&2
            exit 1
        fi
        echo "$((after - before)) $probes" >>"$work/watch-$side"
        awk 'NR > 1 && $1 - last > 500000 { if (n == 20) print last - first; n = 0 }
             { if (n++ == 0) first = $1; last = $1 }' "$work/pings" >>"$work/span-$side"
        "$build/bench/spawn_floor" "$fake/ping" 1 "$probes" |
            awk -v n="$probes" '/^own_cpu_us/ {print $2, n}' >>"$work/watch_floor"
    done
done
# Nanoseconds of own CPU per probe, over all runs of a side.
per_probe_ns() { awk -v tick="$tick_us" '{t += $1; n += $2} END {printf "%d\n", t * tick * 1000 / n}' "$1"; }
floor_probe_ns=$(awk '{t += $1; n += $2} END {printf "%d", t * 1000 / n}' "$work/watch_floor")

echo "== start-up to the window mapped and to its first frame, and memory after the first pass ($reps runs each)"
# The first frame fills the whole window: its floor is a bare window of the monitor's size.
monitor_height=$((56 + 30 * 20))
emptied up_bare up_bare_tall rss_bare
for side in $sides; do emptied "up-$side" "rss-$side"; done
for _ in $(seq "$reps"); do
    for side in $sides; do
        (cd "$work" && PATH="$fake:$PATH" "$build/bench/mapwait" "${programs[side]}") >>"$work/up-$side"
    done
    "$build/bench/mapwait" "$bare" >>"$work/up_bare"
    "$build/bench/mapwait" "$bare" "$monitor_height" >>"$work/up_bare_tall"
    for side in $sides; do
        start_in_work "${programs[side]}"
        wait_started_pass "${programs[side]}"
        rss_kib "$started" >>"$work/rss-$side"
        stop_started "${programs[side]}"
    done
    start_in_work "$bare"
    WAIT_WHILE_PID=$started wait_for 60 "the bare window to show" window_shown "$started"
    rss_kib "$started" >>"$work/rss_bare"
    stop_started "$bare"
done
# Each line: microseconds to the window mapped, to its first frame drawn.
up_bare=$(awk '{print $1}' "$work/up_bare" | median)
frame_bare=$(awk '{print $2}' "$work/up_bare_tall" | median)
rss_bare=$(median <"$work/rss_bare")

echo "== idle: CPU ticks of the program over ${idle_seconds}s between passes"
for side in $sides; do
    start_in_work "${programs[side]}"
    wait_started_pass "${programs[side]}"
    before=$(cpu_ticks "$started")
    sleep "$idle_seconds"
    echo $(($(cpu_ticks "$started") - before)) >"$work/idle-$side"
    stop_started "${programs[side]}"
done

echo "== reading one output: real outputs of Windows' ping in many languages and of iputils"
read -r _ classify_median classify_worst < <("$build/bench/bench_classify" \
    "$root/tests/data/windows-languages.jsonl" $((short ? 200 : 2000)) | grep '^classify_ns')

echo "== growth: $((growth_passes * 20)) probes"
PATH="$fake:$PATH" FAKE_PING_ALTERNATE=1 "$build/bench/bench_monitor" 20 "$growth_passes" >"$work/growth"
read -r _ rss_first rss_last < <(grep '^rss_kib' "$work/growth")
read -r _ threads_first threads_last < <(grep '^threads' "$work/growth")

ms() { awk -v us="$1" 'BEGIN {printf(us < 100000 ? "%.1f ms" : "%.0f ms", us / 1000)}'; }
mib() { echo "$(($1 / 1024)) MiB"; }
ticks() { echo "$1 ticks"; }
us_of_ns() { awk -v ns="$1" 'BEGIN {printf "%.0f µs", ns / 1000}'; }
# row FIGURE FORMAT FLOOR GOAL VALUE...: one value a side, each shown by FORMAT; with a FLOOR,
# each side's ratio to it and their difference (this tree's minus REV's), else the values'.
row() {
    local figure=$1 format=$2 floor=$3 goal=$4
    shift 4
    local shown=() ratios=() value difference=
    for value in "$@"; do
        shown+=("$($format "$value")")
        [[ -n $floor ]] && ratios+=("$(ratio "$value" "$floor")")
    done
    local floor_shown=
    [[ -n $floor ]] && floor_shown=$($format "$floor")
    if (($# == 1)); then
        echo "| $figure | ${shown[0]} | $floor_shown | ${ratios[0]:-} | $goal |"
        return
    fi
    if [[ -n $floor ]]; then
        difference=$(awk -v a="${ratios[0]}" -v b="${ratios[1]}" 'BEGIN {printf "%+.2f", a - b}')
    else
        difference=$($format $(($1 - $2)))
        (($1 >= $2)) && difference=+$difference
    fi
    echo "| $figure | ${shown[0]} | ${shown[1]} | $floor_shown | ${ratios[0]:-} | ${ratios[1]:-} | $difference | $goal |"
}
# only FIGURE MONITOR FLOOR RATIO GOAL: a figure of this tree alone.
only() {
    if [[ -z $against ]]; then
        echo "| $1 | $2 | $3 | $4 | $5 |"
    else
        echo "| $1 | $2 | (this tree only) | $3 | $4 | | | $5 |"
    fi
}
# each NAME COMMAND...: COMMAND's output for each side's file NAME-SIDE.
each() {
    local name=$1 side
    shift
    for side in $sides; do "$@" "$work/$name-$side"; done
}
first_of() { awk '{print $1}' "$1" | median; }
second_of() { awk '{print $2}' "$1" | median; }
median_of() { median <"$1"; }
last_of() { cat "$1"; }

echo
if [[ -z $against ]]; then
    echo "| figure | monitor | floor | ratio | goal |"
    echo "|---|---|---|---|---|"
else
    echo "| figure | this tree | $short_rev | floor | ratio | ratio $short_rev | difference | goal |"
    echo "|---|---|---|---|---|---|---|---|"
fi
only "probe pass, 20 hosts, no pauses (median)" "$(ms "$pass")" "$(ms "$floor")" "$(ratio "$pass" "$floor")" "≤ 1.10"
mapfile -t spans < <(each span median_of)
row "probe pass in the program at a 1 s pace, first probe's start to last's (median)" ms "" "" "${spans[@]}"
mapfile -t own < <(each watch per_probe_ns)
row "own CPU per probe (user + system, not its children's)" us_of_ns "$floor_probe_ns" "" "${own[@]}"
mapfile -t idle < <(each idle last_of)
row "idle CPU over ${idle_seconds} s" ticks "" "0 ticks" "${idle[@]}"
mapfile -t rss < <(each rss median_of)
row "memory after first pass (RSS, median)" mib "$rss_bare" "≤ 1.15" "${rss[@]}"
mapfile -t up < <(each up first_of)
row "start-up to window mapped (median)" ms "$up_bare" "≤ 1.15" "${up[@]}"
mapfile -t frame < <(each up second_of)
row "start-up to first frame drawn (median; floor as large as the monitor)" ms "$frame_bare" "" "${frame[@]}"
only "reading one output (per output)" "median $(ratio "$classify_median" 1000) µs, worst $(ratio "$classify_worst" 1000) µs" "" "" "µs"
only "update latency, ping end to status set" "median $lat_med µs, worst $lat_max µs" "" "" "< 5 ms, < 20 ms"
only "growth over $((growth_passes * 20)) probes" "RSS $((rss_last - rss_first)) KiB, threads $threads_first → $threads_last" "" "" "< 1 MiB, same"
