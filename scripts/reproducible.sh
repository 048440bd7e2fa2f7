#!/usr/bin/env bash
# The same commit gives the same bytes: each artefact (the release: every file a user downloads)
# is built twice from HEAD, in two folders of different paths (the second in another time zone;
# the release sets its own umask), and the two compared, every file.
#   scripts/reproducible.sh [ARTEFACT[=DIR]...]     (default: every artefact below)
# An artefact is a function build_NAME DIR that builds it from HEAD (as committed) in DIR and
# leaves the files to compare in DIR/out; the builds' SOURCE_DATE_EPOCH is the commit's time.
# ARTEFACT=DIR takes the files of a first build that another command already made from HEAD
# (CI's: release=the folder of its scripts/release.sh) and builds only the second here, never
# through a compiler cache. A file that differs is named, and what differs inside a .deb or zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The release (scripts/release.sh): both .debs, the Windows zip and installer (signed when the
# environment gives the maker's certificate: the same key gives the same signature), the source
# tarball and SHA256SUMS. Its work folder lies under DIR, so that the two builds' paths differ.
build_release() {
    mkdir -p "$1/tmp"
    TMPDIR=$1/tmp "$root/scripts/release.sh" "$1/out"
}
given_release() { ls -d "$1"/*; }

# What differs inside a .deb: its members' list (modes, owners, times) and their checksums.
explain_deb() {
    local a=$1 b=$2 listing='tar --full-time -tv' sums='tar -xO ./md5sums'
    diff <(dpkg-deb --fsys-tarfile "$a" | $listing) <(dpkg-deb --fsys-tarfile "$b" | $listing) >&2 || :
    diff <(dpkg-deb --ctrl-tarfile "$a" | $sums) <(dpkg-deb --ctrl-tarfile "$b" | $sums) >&2 || :
}

# What differs inside a zip: its entries (sizes, dates, modes, checksums).
explain_zip() {
    diff <(unzip -Z -l "$1" | tail -n +2) <(unzip -Z -l "$2" | tail -n +2) >&2 || :
    diff <(unzip -v "$1" | tail -n +2) <(unzip -v "$2" | tail -n +2) >&2 || :
}

artefacts=("$@")
((${#artefacts[@]})) || artefacts=(release)
work=$(mktemp -d /var/tmp/velmaris-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A compiler cache would hand the second build the first one's objects: it would prove nothing.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
# A timestamp is the server's, of the moment: what is compared is what the commit and key decide.
unset VELMARIS_SIGN_TIMESTAMP
status=0
for artefact in "${artefacts[@]}"; do
    name=${artefact%%=*} given=
    [[ $artefact != *=* ]] || given=${artefact#*=}
    declare -F "build_$name" >/dev/null || { echo "no artefact named $name" >&2; exit 2; }
    begun=$SECONDS
    first=$work/$name-1 second=$work/a/longer/path/$name-2
    if [[ -n $given ]]; then
        echo "== $name: the first build taken from $given, the second made here"
        mkdir -p "$first/out"
        files=$("given_$name" "$given") || { echo "   no $name in $given" >&2; exit 1; }
        # shellcheck disable=SC2086  # one path a line, none with spaces
        cp $files "$first/out/"
    else
        echo "== $name: two builds"
        "build_$name" "$first" >"$work/$name-1.log" 2>&1 || { cat "$work/$name-1.log" >&2; exit 1; }
    fi
    TZ=Pacific/Kiritimati "build_$name" "$second" >"$work/$name-2.log" 2>&1 ||
        { cat "$work/$name-2.log" >&2; exit 1; }
    if ! diff <(cd "$first/out" && ls -A) <(cd "$second/out" && ls -A) >&2; then
        echo "   the builds made different files (above)" >&2
        status=1
        continue
    fi
    for file in "$first"/out/*; do
        other=$second/out/$(basename "$file")
        if cmp -s "$file" "$other"; then
            echo "   $(basename "$file"): the same bytes ($(sha256sum <"$file" | cut -c1-16)...)"
        else
            echo "   $(basename "$file"): the two builds differ" >&2
            ! declare -F "explain_${file##*.}" >/dev/null || "explain_${file##*.}" "$file" "$other"
            status=1
        fi
    done
    echo "   $((SECONDS - begun)) s"
done
exit "$status"
