#!/usr/bin/env bash
# The Debian source package of HEAD as committed, and the .deb built from it, for one Debian
# release, in a fresh minimal system of that release:
#   packaging/build-deb.sh RELEASE DIR        (RELEASE: bookworm or trixie)
# leaves in DIR velmaris-monitor_<version>-1~debNNu1_amd64.deb (NN: 12 or 13), the .dsc, the
# debian tarball, the orig tarball (packaging/source-tarball.sh's, under Debian's name), the
# .buildinfo and the .changes. The release's entry of debian/changelog is added here, dated
# from the commit: the same version built in each release, and both can sit in one archive.
# Inside the system (scripts/bare-system.sh's, unpacked anew for each run) only build-essential,
# dpkg-dev, debhelper, lintian and the Build-Depends are installed; dpkg-buildpackage builds the
# source package and the .deb, and lintian checks both (any error or warning fails). Debian 12,
# which has no LayerShellQt for Qt 6, builds with the profile pkg.velmaris-monitor.no-layer-shell.
# SOURCE_DATE_EPOCH is the commit's time and the build's path is the same in every run: the same
# commit gives the same .deb bytes. BUILD_JOBS: the build's parallel jobs (default 4). Needs root
# (debootstrap, mounts, chroot).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
. "$root/scripts/unpacked-system.sh"
usage="usage: packaging/build-deb.sh bookworm|trixie DIR"
# What is made here (the build folder, the package's files) is for lintian to read as a user
# and for apt to install, whatever the caller's umask.
umask 022

# Inside the mount namespace: BUILD_SYS is the unpacked system, the source package's files in
# its /build. Each step runs in it as root with nothing of this machine's environment.
if [[ ${1:-} == --inside ]]; then
    sys=${BUILD_SYS:?} archives=${BUILD_ARCHIVES:?}
    system_mount "$sys" "$archives"
    in_system() {
        chroot "$sys" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" \
            DEB_BUILD_OPTIONS="parallel=${BUILD_JOBS:-4}" bash -c "cd /build/source && $1"
    }
    profile=
    [[ -z $BUILD_PROFILES ]] || profile=--build-profiles=$BUILD_PROFILES
    # apt holds its archive folder for a whole install: runs of the same release take turns.
    {
        flock 9
        in_system "apt-get update -qq && apt-get install -y -qq --no-install-recommends \
                   build-essential dpkg-dev debhelper lintian &&
                   apt-get build-dep -y -qq --no-install-recommends $profile ./"
    } 9>"$archives/.velmaris-lock"
    # -sa: the orig tarball goes in the upload, as for a version an archive has not seen.
    in_system "dpkg-buildpackage -us -uc -sa $profile"
    # lintian as a user: the whole upload (.changes: the .dsc, the .buildinfo and the .deb).
    chroot --userspec=nobody:nogroup "$sys" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp \
        LANG=C.UTF-8 bash -c 'lintian --fail-on error,warning /build/velmaris-monitor_*.changes'
    exit 0
fi

release=${1:-}
dir=${2:-}
case $release in
    bookworm) suffix=deb12u1 profiles=pkg.velmaris-monitor.no-layer-shell ;;
    trixie) suffix=deb13u1 profiles= ;;
    *) die "$usage" ;;
esac
[[ -n $dir ]] || die "$usage"
[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, mounts, chroot)"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
begun=$SECONDS
make_temp_dir work
tarball=$("$root/packaging/source-tarball.sh" "$work")
name=$(basename "$tarball" .tar.xz)  # velmaris-monitor-<version>
version=${name#velmaris-monitor-}
# The package's version is debian/changelog's: its upstream part must be the program's.
changelog=$(git -C "$root" show HEAD:debian/changelog)
top=$(head -n1 <<<"$changelog")
packaged=$(sed -n '1s/^velmaris-monitor (\([^)]*\)-[^-)]*) .*/\1/p' <<<"$top")
[[ $packaged == "$version" ]] ||
    die "debian/changelog's latest entry is for ${packaged:-?} ($top), CMakeLists.txt says $version: add an entry for $version"
# debian/control says who the program is as cmake/identity.cmake does, which is said once.
identity=$(git -C "$root" show HEAD:cmake/identity.cmake)
control=$(git -C "$root" show HEAD:debian/control)
said() { sed -n "s/^set($1 \([^ )]*\)).*/\1/p" <<<"$identity"; }
for field in "Source: $(said VELMARIS_EXECUTABLE)" "Package: $(said VELMARIS_EXECUTABLE)" \
    "Maintainer: $(said VELMARIS_ORGANIZATION) <$(said VELMARIS_CONTACT)>" "Homepage: $(said VELMARIS_HOMEPAGE)"; do
    grep -qxF "$field" <<<"$control" || die "debian/control lacks \"$field\", as cmake/identity.cmake says it"
done
debian_version=$(sed -n '1s/^velmaris-monitor (\([^)]*\)).*/\1/p' <<<"$top")~$suffix
maintainer=$(sed -n '0,/^ -- /s/^ -- \(.*>\)  .*/\1/p' <<<"$changelog")
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)

bare=$("$root/scripts/bare-system.sh" "$release")
cache=$(dirname "$bare")
# A folder of apt downloads of these builds' own (fresh-system.sh may be installing from the
# release's at the same time), taking links to what that one has downloaded already.
archives=$cache/apt-archives-$release-deb
sys=$(mktemp -d "/var/tmp/velmaris-deb-$release.XXXXXX")
on_exit "system_remove $(printf %q "$sys")"
tar -C "$sys" -xf "$bare"
[[ -d $archives ]] || cp -a "$sys/var/cache/apt/archives" "$archives"
[[ ! -d $cache/apt-archives-$release ]] ||
    find "$cache/apt-archives-$release" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$archives" {} +

# The source tree as dpkg-source takes it: the orig tarball beside its unpacked tree, whose
# changelog gets this release's entry.
build=$sys/build
mkdir -p "$build"
cp "$tarball" "$build/velmaris-monitor_$version.orig.tar.xz"
tar -C "$build" -xf "$tarball"
mv "$build/$name" "$build/source"
{
    printf 'velmaris-monitor (%s) %s; urgency=medium\n\n' "$debian_version" "$release"
    printf '  * Built for Debian %s (%s).\n\n' "${suffix:3:2}" "$release"
    printf ' -- %s  %s\n\n' "$maintainer" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")"
    cat "$build/source/debian/changelog"
} >"$build/changelog" && mv "$build/changelog" "$build/source/debian/changelog"

echo "== $release: velmaris-monitor $debian_version (dpkg-buildpackage, then lintian)"
status=0
BUILD_SYS=$sys BUILD_ARCHIVES=$archives BUILD_PROFILES=$profiles \
    unshare --mount --propagation private -- "$0" --inside >"$work/build.log" 2>&1 || status=$?
if ((status)); then
    tail -n 60 "$work/build.log" >&2
    die "the build for $release failed ($status): the end of its output is above"
fi
sed -n '/^[EWIPNXO]: /p' "$work/build.log"  # lintian's tags (none an error or a warning)
# A compiler's, CMake's or dpkg's warning is a fault in the package's build as in any other.
if grep -E -A 4 'warning:|CMake Warning' "$work/build.log" >&2; then
    die "warnings while building for $release (above)"
fi
files=()
# Each file whole or not at all: the two releases' builds may share DIR, and both leave the
# same orig tarball there.
for file in "$build"/velmaris-monitor_*; do
    cp "$file" "$dir/.$(basename "$file").part"
    mv "$dir/.$(basename "$file").part" "$dir/$(basename "$file")"
    files+=("$(basename "$file")")
done
printf '   %s\n' "${files[@]}"
echo "   $((SECONDS - begun)) s"
