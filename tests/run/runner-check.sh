#!/usr/bin/env bash
# The runners' own promises, on scripts/lib.sh and tests/run/with-x.sh: a wait that cannot be
# met fails saying what it waited for, at its bound or as soon as the server waited on ends; the
# cleanups all run, latest first, in the script alone, and keep its status; /proc's fields are
# read past any command name; with-x.sh passes its command's status on and fails, without
# running the command, where its window manager or tray watcher never comes up (stand-ins that
# end at once).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
make_temp_dir work
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect NAME STATUS PATTERN COMMAND...: COMMAND ends with STATUS and its output (standard
# output and error together) matches the glob PATTERN.
expect() {
    local name=$1 want=$2 pattern=$3 status=0 out
    shift 3
    out=$("$@" 2>&1) || status=$?
    # shellcheck disable=SC2053  # PATTERN is a glob
    if ((status != want)) || [[ $out != $pattern ]]; then
        fail "$name: status $status, wanted $want; output:"
        printf '%s\n' "$out" | sed 's/^/    /'
    else
        echo "PASS: $name"
    fi
}
# in_script BODY: BODY run by a new bash with scripts/lib.sh sourced, under set -euo pipefail.
in_script() {
    bash -c "set -euo pipefail; . $(printf %q "$root/scripts/lib.sh"); $1" runner-check
}

sleep 600 &
ended=$!
kill "$ended"
wait "$ended" 2>/dev/null || true
expect "wait_for: a condition never met fails at its bound, saying what it waited for" 1 \
    "*gave up after 1 s waiting for the moon*" in_script 'wait_for 1 "the moon" false; echo went on'
expect "wait_for: a condition met at once passes" 0 "went on" \
    in_script 'wait_for 1 "the sun" true; echo went on'
expect "wait_for: a server that ended fails the wait at once" 1 \
    "*the moon: the process waited on ($ended) ended first*" \
    in_script "WAIT_WHILE_PID=$ended wait_for 600 'the moon' false; echo went on"
expect "on_exit: all cleanups run, latest first, past a failing one and an unset variable" 7 \
    $'third\nsecond\nfirst' \
    in_script 'on_exit "echo first"; on_exit "echo second; false"; on_exit "echo third\$unset"; exit 7'
expect "on_exit: a background child killed before its exec leaves the cleanups alone" 0 kept \
    in_script 'make_temp_dir d; sleep 600 & kill $!; wait $! || :; [[ -d $d ]] && echo kept'

# A process whose name holds ") " and spaces, as a parser splitting on spaces would miscount.
cp "$(command -v sleep)" "$work/a) b c"
"$work/a) b c" 600 &
named=$!
kill_on_exit "$named"
renamed() { [[ $(<"/proc/$named/comm") == 'a) b c' ]]; }
wait_for 10 "the renamed sleep to run" renamed
# Its parent, process group and session (fields 4, 5 and 6), as ps reads them.
read -r parent group session < <(ps -o ppid=,pgid=,sess= -p "$named")
expect "proc_stat: fields counted past a name holding ') '" 0 "$parent $group $session" \
    proc_stat "$named" 4 5 6

# with-x.sh, with stand-ins first on PATH that end at once.
mkdir "$work/bin"
for helper in openbox status-notifier-watcher; do
    printf '#!/bin/sh\necho "%s stand-in: ended at once"\nexit 4\n' "$helper" >"$work/bin/$helper"
    chmod +x "$work/bin/$helper"
done
with_x=$root/tests/run/with-x.sh
expect "with-x.sh: the command's status passed on" 3 "" "$with_x" sh -c 'exit 3'
expect "with-x.sh --wm: an openbox that never comes up fails the run, the command unrun" 1 \
    "*openbox to name its check window*ended first*openbox stand-in: ended at once*" \
    env PATH="$work/bin:$PATH" "$with_x" --wm echo ran
expect "with-x.sh --sni: a watcher that never comes up fails the run, the command unrun" 1 \
    "*org.kde.StatusNotifierWatcher*ended first*status-notifier-watcher stand-in: ended at once*" \
    env PATH="$work/bin:$PATH" "$with_x" --sni echo ran

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
