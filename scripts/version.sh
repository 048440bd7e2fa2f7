#!/usr/bin/env bash
# Prints the program's version, said once: the VERSION of project() in the top CMakeLists.txt,
# which the program, its packages and their file names all carry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(velmaris-monitor VERSION \([0-9][0-9.]*\)$/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || { echo "version.sh: no project(velmaris-monitor VERSION …) line in CMakeLists.txt" >&2; exit 1; }
echo "$version"
