#!/usr/bin/env bash
# The source of HEAD as committed, as one tarball: packaging/source-tarball.sh DIR
# leaves DIR/velmaris-monitor-<version>.tar.xz (the version HEAD's CMakeLists.txt says) and
# prints its path. The same commit gives the same bytes wherever and whenever it is made: git
# archive writes the commit's time on every member, in path order, owned by 0, with the modes
# of a 022 umask; xz packs it in one thread at a fixed preset. It is the Debian package's orig
# tarball too (packaging/build-deb.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
dir=${1:?usage: packaging/source-tarball.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
make_temp_dir head
# HEAD's own version script on HEAD's own CMakeLists.txt: not the working tree's.
git -C "$root" archive HEAD CMakeLists.txt scripts/version.sh | tar -x -C "$head"
version=$("$head/scripts/version.sh")
name=velmaris-monitor-$version
git -C "$root" -c tar.umask=0022 archive --format=tar --prefix="$name/" HEAD |
    xz --format=xz --check=crc64 -6 --threads=1 >"$dir/$name.tar.xz.part"
mv "$dir/$name.tar.xz.part" "$dir/$name.tar.xz"
echo "$dir/$name.tar.xz"
