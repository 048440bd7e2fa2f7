#!/usr/bin/env bash
# Builds the .deb from this repository's HEAD as committed, in a folder of its own:
#   packaging/build-deb.sh DIR
# A clone of HEAD in DIR/src, the program alone built in DIR/build, the package left in DIR.
# SOURCE_DATE_EPOCH is the commit's time, so that the package's dates are the commit's and the
# same commit gives the same bytes wherever it is built (scripts/reproducible.sh checks that).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: packaging/build-deb.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/install-packages.sh" dpkg-dev file  # the library dependencies (dpkg-shlibdeps)
# CPack gives the package's folders the modes it makes them with: under a umask of 027 they
# would be closed to users (and the bytes would depend on who built them). dpkg-buildpackage
# sets the same umask.
umask 022
commit=$(git -C "$root" rev-parse HEAD)
rm -rf "$dir/src" "$dir/build"
git clone --quiet --no-checkout "$root" "$dir/src"
git -C "$dir/src" checkout --quiet --detach "$commit"
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$dir/src" log -1 --format=%ct)
# The folder's path stays out of the program: the debug information that the build ID is
# computed over names sources and objects relative to it.
cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$dir=." >/dev/null
cmake --build "$dir/build" --parallel >/dev/null
(cd "$dir/build" && cpack -G DEB) >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log" >&2; exit 1; }
mv "$dir"/build/velmaris-monitor_*.deb "$dir/"
