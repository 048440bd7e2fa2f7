# shellcheck shell=bash
# The shell runners' one library, sourced (never run) by tests/run/, scripts/ and bench/:
#   . "$root/scripts/lib.sh"
# A bounded wait that fails loudly, the temporary folder and what is undone at the end, the
# runtime folder, an X server of the script's own, a process's fields from /proc.

# die MESSAGE...: says why on standard error, named after the script, and ends it (status 1).
die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# on_exit COMMAND: COMMAND (one string, evaluated) runs when the script ends, however it ends;
# the latest registered runs first, as with nested cleanups. The script's status is kept, and
# one that fails (or meets an unset variable) does not keep the others from running. They are
# the script's own: a background child killed before it has exec'd its command runs the
# inherited EXIT trap too, and must not undo what the script still uses.
_on_exit=() _on_exit_owner=
_run_on_exit() {
    local status=$? i
    set +eu
    ((BASHPID == _on_exit_owner)) || exit "$status"
    for ((i = ${#_on_exit[@]} - 1; i >= 0; i--)); do eval "${_on_exit[i]}"; done
    exit "$status"
}
on_exit() {
    if ((!${#_on_exit[@]})); then
        _on_exit_owner=$BASHPID
        trap _run_on_exit EXIT
    fi
    _on_exit+=("$1")
}

# make_temp_dir VAR [TEMPLATE]: a new temporary folder (mktemp -d's TEMPLATE, by default in
# $TMPDIR) in VAR, removed when the script ends.
make_temp_dir() {
    local -n _dir=$1
    _dir=$(mktemp -d ${2:+"$2"})
    on_exit "rm -rf $(printf %q "$_dir")"
}

# runtime_dir DIR: DIR made as the session's runtime folder (0700) and exported as
# XDG_RUNTIME_DIR.
runtime_dir() {
    mkdir -p "$1" && chmod 700 "$1"
    export XDG_RUNTIME_DIR=$1
}

# kill_on_exit PID: the process PID is ended when the script ends (and waited for, so that
# nothing of the script's outlives it).
kill_on_exit() {
    on_exit "kill $1 2>/dev/null; wait $1 2>/dev/null"
}

# is_alive PID: the process is there and has not ended (a child that ended and was not waited
# for yet is a zombie: ended).
is_alive() {
    local state
    state=$(proc_stat "$1" 3) && [[ $state != Z && $state != X ]]
}

# wait_for SECONDS WHAT COMMAND [ARG...]: runs COMMAND every WAIT_EVERY s (0.05 unless set)
# until it succeeds. After
# SECONDS it fails loudly ("gave up after 10 s waiting for WHAT") and returns 1, which ends a
# script under set -e. With WAIT_WHILE_PID set, it fails as soon as that process has ended
# (the server being waited for gave up), saying so.
wait_for() {
    local seconds=$1 what=$2 deadline
    shift 2
    deadline=$(($(date +%s%N) + seconds * 1000000000))
    until "$@" >/dev/null 2>&1; do
        if [[ -n ${WAIT_WHILE_PID:-} ]] && ! is_alive "$WAIT_WHILE_PID"; then
            echo "$(basename "$0"): $what: the process waited on ($WAIT_WHILE_PID) ended first" >&2
            return 1
        fi
        if (($(date +%s%N) >= deadline)); then
            echo "$(basename "$0"): gave up after $seconds s waiting for $what" >&2
            return 1
        fi
        sleep "${WAIT_EVERY:-0.05}"
    done
}

# start_xvfb DIR [XVFB ARG...]: an Xvfb of the script's own (1280 by 1024 unless the arguments
# give a -screen), its log and display file in DIR, ended when the script ends; exports
# DISPLAY and sets XVFB_PID. -noreset: an X server whose last client leaves resets, refusing
# connections meanwhile, and a command that starts one program after another would meet that.
start_xvfb() {
    local dir=$1
    shift
    local screen=(-screen 0 1280x1024x24)
    [[ " $* " != *" -screen "* ]] || screen=()
    Xvfb -displayfd 3 "${screen[@]}" "$@" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    kill_on_exit "$XVFB_PID"
    if ! WAIT_WHILE_PID=$XVFB_PID wait_for 10 "Xvfb to give its display" test -s "$dir/display"; then
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
}

# proc_stat PID FIELD...: the fields of /proc/PID/stat numbered as proc(5) numbers them (3 the
# state, 14 and 15 the process's own user and system ticks, 16 and 17 its reaped children's),
# on one line; PID may be PID/task/TID for one thread. Fields are counted after the command's
# name, which may itself hold spaces and parentheses. Fails quietly where there is no such
# process.
proc_stat() {
    local stat fields=() out=() field
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    shift
    read -ra fields <<<"${stat##*) }"
    for field in "$@"; do out+=("${fields[field - 3]}"); done
    echo "${out[*]}"
}
