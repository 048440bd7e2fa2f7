#!/usr/bin/env bash
# The tree's quick checks, each over every file of its kind that git tracks (a new file is
# checked without being named here):
#   scripts/lint.sh [shell | format]   (both by default)
# shell   shellcheck at error level over every shell script: a file named *.sh, one whose first
#         line runs a shell (#!…sh, #!…bash) or one with a "# shellcheck shell=" directive (the
#         sourced libraries).
# format  clang-format 14 --dry-run --Werror with the tree's .clang-format over every C and C++
#         file (*.cpp, *.h, *.c). Pinned to 14, Debian 12's and CI's: other versions lay out some
#         code differently. The .in templates are left out: their @VARIABLE@ placeholders are
#         not C++ until CMake fills them in.
# Installs shellcheck and clang-format-14 where missing. Both checks run even where one fails;
# either failing fails the run (status 1), naming the files; a wrong argument is status 2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
usage="usage: scripts/lint.sh [shell | format]"
case ${1:-all} in
    shell | format | all) checks=${1:-all} ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
(($# <= 1)) || { echo "$usage" >&2; exit 2; }

# tracked PATTERN...: the files git tracks (as the work tree has them), NUL-separated.
tracked() {
    local file
    git ls-files -z -- "$@" | while IFS= read -r -d '' file; do
        [[ -f $file ]] && printf '%s\0' "$file"
    done
}

# need PROGRAM PACKAGE WHY: PROGRAM there, or PACKAGE installed; fails saying WHY otherwise.
need() {
    command -v "$1" >/dev/null || "$root/scripts/install-packages.sh" "$2" || {
        echo "lint.sh: $3" >&2
        return 1
    }
}

shell_check() {
    need shellcheck shellcheck "the shell check needs shellcheck" || return
    local files=() scripts=()
    mapfile -d '' -t files < <(tracked)
    ((${#files[@]})) || { echo "lint.sh: git tracks no file here: is this a git clone?" >&2; return 1; }
    # One awk over them all: a script shows by its name or its first line, or by a directive.
    mapfile -t scripts < <(awk 'FNR == 1 && (FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba|da)?sh([ \t]|$)/) {
                                    print FILENAME; nextfile
                                }
                                /^# shellcheck shell=/ { print FILENAME; nextfile }' "${files[@]}")
    ((${#scripts[@]})) || { echo "lint.sh: no shell script found" >&2; return 1; }
    echo "== shellcheck -S error: ${#scripts[@]} scripts"
    shellcheck -S error "${scripts[@]}"
}

format_check() {
    need clang-format-14 clang-format-14 \
        "the format check needs clang-format 14, Debian 12's (CI's); another version lays out otherwise" ||
        return
    local sources=() flagged=() out status=0
    mapfile -d '' -t sources < <(tracked '*.cpp' '*.h' '*.c')
    ((${#sources[@]})) || { echo "lint.sh: no C or C++ file found: is this a git clone?" >&2; return 1; }
    echo "== clang-format 14 --dry-run --Werror: ${#sources[@]} files"
    out=$(clang-format-14 --dry-run --Werror "${sources[@]}" 2>&1) || status=$?
    ((status == 0)) && return
    printf '%s\n' "$out"
    mapfile -t flagged < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$out" | uniq)
    echo "== clang-format-14 ended with status $status; ${#flagged[@]} file(s) not laid out as .clang-format says (clang-format-14 -i FILE...):"
    printf '   %s\n' "${flagged[@]}"
    return 1
}

status=0
[[ $checks == format ]] || shell_check || status=1
[[ $checks == shell ]] || format_check || status=1
exit "$status"
