#!/usr/bin/env bash
# Makes, from the commit checked out, the folder of exactly what a user downloads:
#   velmaris-monitor_<version>-1~deb12u1_amd64.deb     Debian 12
#   velmaris-monitor_<version>-1~deb13u1_amd64.deb     Debian 13
#   velmaris-monitor-<version>-win64-setup.exe         Windows, the installer
#   velmaris-monitor-<version>-win64.zip               Windows, portable
#   velmaris-monitor-<version>.tar.xz                  the source
#   SHA256SUMS                                         sha256sum's lines for the five
# <version> is the one the top CMakeLists.txt says (scripts/version.sh).
#
#   scripts/release.sh OUT_DIR [--windows-from DIR] [--debs-from DIR]
#   scripts/release.sh --check DIR
# --windows-from and --debs-from take files that another command already built from the same
# commit (the zip and the installer of a build-windows/, the .debs of packaging/build-deb.sh's
# folders) instead of building them here. --check checks a release folder made by this command
# from this commit: exactly those files, their sums, the versions the packages carry and, with
# the maker's certificate given, the Windows files' signatures; making a release ends with it.
# The .debs are built in fresh Debian systems (packaging/build-deb.sh), the Windows files in a
# Debian 13 system from a clone of HEAD (scripts/windows/build.sh), all three side by side: on
# Debian 12 that needs root. The Windows files are signed when the environment gives the
# maker's certificate (scripts/windows/sign.sh), unsigned otherwise, and the command says which.
# The same commit (and key) gives the same bytes: scripts/reproducible.sh release compares two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
usage="usage: scripts/release.sh OUT_DIR [--windows-from DIR] [--debs-from DIR] | --check DIR"

version=$("$root/scripts/version.sh")
deb12=velmaris-monitor_$version-1~deb12u1_amd64.deb
deb13=velmaris-monitor_$version-1~deb13u1_amd64.deb
zip=velmaris-monitor-$version-win64.zip
setup=velmaris-monitor-$version-win64-setup.exe
source=velmaris-monitor-$version.tar.xz
files=("$deb12" "$deb13" "$setup" "$zip" "$source")

# check_release DIR: what is wrong with the release folder DIR, each fault named; fails if any.
check_release() {
    local dir=$1 faults=0 name expected line
    fault() { echo "release: $*" >&2; faults=$((faults + 1)); }
    expected=$(printf '%s\n' "${files[@]}" SHA256SUMS | LC_ALL=C sort)
    diff <(echo "$expected") <(cd "$dir" && ls -A | LC_ALL=C sort) >"$work/files.diff" ||
        fault "$dir does not hold exactly the release's files (< missing, > not the release's):" \
            "$(grep '^[<>]' "$work/files.diff" | tr '\n' ' ')"
    # Each file once, by its name alone, and its sum right.
    if [[ -f $dir/SHA256SUMS ]]; then
        for name in "${files[@]}"; do
            (($(awk -v name="$name" 'substr($0, 1, 64) ~ /^[0-9a-f]+$/ &&
                substr($0, 65, 2) == "  " && substr($0, 67) == name' "$dir/SHA256SUMS" | wc -l) == 1)) ||
                fault "SHA256SUMS does not list $name once, as sha256sum writes it"
        done
        (($(wc -l <"$dir/SHA256SUMS") == ${#files[@]})) || fault "SHA256SUMS has lines for other files"
        while read -r line; do
            fault "SHA256SUMS: $line"
        done < <(cd "$dir" && sha256sum -c --quiet SHA256SUMS 2>&1 | grep -v '^sha256sum: WARNING' || :)
    fi
    # The version each package carries inside, as well as in its name.
    for name in "$deb12:12" "$deb13:13"; do
        local deb=$dir/${name%:*} want="velmaris-monitor $version-1~deb${name#*:}u1"
        [[ -f $deb ]] || continue
        [[ $(dpkg-deb -f "$deb" Package Version 2>&1 | sed 's/^[A-Za-z]*: //' | paste -sd' ') == "$want" ]] ||
            fault "${deb##*/} is not $want inside (dpkg-deb -f: $(dpkg-deb -f "$deb" Package Version 2>&1 | paste -sd' '))"
    done
    if [[ -f $dir/$source ]]; then
        local top
        top=$(tar -xOJf "$dir/$source" "velmaris-monitor-$version/CMakeLists.txt" 2>/dev/null) || top=''
        grep -qx "project(velmaris-monitor VERSION $version" <<<"$top" ||
            fault "$source does not hold velmaris-monitor-$version/ with that version's CMakeLists.txt"
    fi
    if [[ -f $dir/$zip ]]; then
        if ! unzip -q -d "$work/zip" "$dir/$zip" velmaris-monitor.exe 2>/dev/null; then
            fault "$zip holds no velmaris-monitor.exe"
        elif "$root/scripts/windows/sign.sh" --given; then
            "$root/scripts/windows/sign.sh" --verify "$work/zip/velmaris-monitor.exe" "$dir/$setup" ||
                fault "the Windows files are not all signed by the certificate given (above)"
        fi
    fi
    rm -rf "$work/zip"
    ((faults == 0)) || { echo "release: $faults fault(s) in $dir" >&2; return 1; }
    echo "release: $dir holds the release of $version, each file as SHA256SUMS says"
}

out='' windows_from='' debs_from='' check=''
while (($#)); do
    case $1 in
        --windows-from) windows_from=${2:?$usage}; shift 2 ;;
        --debs-from) debs_from=${2:?$usage}; shift 2 ;;
        --check) check=${2:?$usage}; shift 2 ;;
        -*) die "$usage" ;;
        *) [[ -z $out ]] || die "$usage"; out=$1; shift ;;
    esac
done
[[ -n $out || -n $check ]] || die "$usage"
[[ -z $out || -z $check ]] || die "$usage"
# What the checks read the files with (the builds install their own).
"$root/scripts/install-packages.sh" osslsigncode openssl unzip xz-utils
make_temp_dir work "${TMPDIR:-/var/tmp}/velmaris-release.XXXXXX"
"$root/scripts/windows/sign.sh" --status  # and a certificate given by halves ends here
if [[ -n $check ]]; then
    [[ -d $check ]] || die "no folder $check"
    check_release "$check"
    exit
fi

# What a user downloads is readable by all, and the builds' files too (lintian reads the .deb's
# as a user), whatever the maker's own umask.
umask 022
# A release is of a commit: the files built from clones of HEAD would not hold the tree's edits.
[[ -z $(git -C "$root" status --porcelain --untracked-files=no) ]] ||
    die "the working tree differs from HEAD (git status): commit or stash first, a release is made of a commit"
[[ ! -e $out || -z $(ls -A "$out") ]] || die "$out is not empty: a release folder holds the release alone"
commit=$(git -C "$root" rev-parse HEAD)
echo "== the release of $version, from $commit"

# take DIR NAME...: copies each NAME from DIR into the release, or says which is missing.
take() {
    local from=$1 name
    shift
    for name in "$@"; do
        [[ -f $from/$name ]] || die "no $name in $from (built from this commit, version $version?)"
        cp "$from/$name" "$work/release/"
    done
}
mkdir -p "$work/release"

# The builds, side by side, each into a folder of its own with its log.
build_deb() {
    "$root/packaging/build-deb.sh" "$1" "$work/$1"
}
build_windows() {
    mkdir -p "$work/windows"
    git clone --quiet --no-checkout "$root" "$work/windows/velmaris-monitor"
    git -C "$work/windows/velmaris-monitor" checkout --quiet --detach "$commit"
    # The Qt for Windows beside the clone, as beside this one.
    ln -s "$(cd "$root/.." && pwd)/shared" "$work/windows/shared"
    "$work/windows/velmaris-monitor/scripts/windows/build.sh" --no-tests
}
builds=()
[[ -n $debs_from ]] || builds+=("deb bookworm" "deb trixie")
[[ -n $windows_from ]] || builds+=(windows)
pids=()
for build in "${builds[@]}"; do
    read -r what release <<<"$build"
    echo "== building: $what${release:+ $release}"
    "build_$what" ${release:+"$release"} >"$work/${release:-$what}.log" 2>&1 &
    pids+=($!)
    kill_on_exit "$!"
done
failed=()
for i in "${!pids[@]}"; do
    read -r what release <<<"${builds[i]}"
    if wait "${pids[i]}"; then
        echo "== built: $what${release:+ $release}"
    else
        echo "== FAILED: $what${release:+ $release}; the end of its log:" >&2
        tail -n 40 "$work/${release:-$what}.log" >&2
        failed+=("$what${release:+ $release}")
    fi
done
((${#failed[@]} == 0)) || die "not built: ${failed[*]}"

take "${debs_from:-$work/bookworm}" "$deb12"
take "${debs_from:-$work/trixie}" "$deb13"
take "${windows_from:-$work/windows/velmaris-monitor/build-windows}" "$zip" "$setup"
"$root/packaging/source-tarball.sh" "$work/source" >/dev/null
take "$work/source" "$source"
(cd "$work/release" && printf '%s\n' "${files[@]}" | LC_ALL=C sort | xargs -d '\n' sha256sum -- >SHA256SUMS)
mkdir -p "$out"
cp "$work/release"/* "$out/"
check_release "$out"
(cd "$out" && ls -l -- *)
