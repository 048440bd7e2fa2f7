#!/usr/bin/env bash
# Builds the Qt for Windows that scripts/windows/build.sh uses, for those without the prebuilt
# archive: Qt 6.8 qtbase from Debian 13's qt6-base source package with Debian's patch series
# applied (apt-get source applies it: Debian's security and data-race fixes), cross-built for
# Windows x86-64 with Debian 13's MinGW-w64 (GCC 14, posix threads) and its Qt host tools of the
# same version, inside a Debian 13 system (scripts/windows/in-debian13.sh). About 50 minutes on
# 2 cores. Usage: build-qt.sh [WORKDIR] (by default build-windows/qt-source: nothing is written
# outside the clone). Leaves build-windows/qt-VERSION-mingw-w64-x86_64.tar.xz, whose SOURCE.txt
# names the source package's version and the patches applied; then
#   QT_WIN_ARCHIVE=build-windows/qt-VERSION-mingw-w64-x86_64.tar.xz scripts/windows/build.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -n ${VELMARIS_DEBIAN13:-} ]] || exec "$root/scripts/windows/in-debian13.sh" "$root/scripts/windows/build-qt.sh" "$@"
work=${1:-$root/build-windows/qt-source}
prefix=$work/qt6-mingw-w64
"$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix cmake ninja-build \
    qt6-base-dev qt6-base-dev-tools xz-utils dpkg-dev
rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/lists/partial" "$work/cache/archives/partial"
# Debian's source packages, read through a private list so the system's apt setup is left as it
# is: the archive the system already uses, its release and the release's updates.
uri=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
[[ -n $uri ]] || uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
for suite in trixie trixie-updates; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main"
done >"$work/src.list"
apt=(-o Dir::Etc::SourceList="$work/src.list" -o Dir::Etc::SourceParts=/dev/null
     -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
apt-get "${apt[@]}" update -qq
(cd "$work/src" && apt-get "${apt[@]}" source -qq qt6-base >/dev/null)
src=$(ls -d "$work"/src/qt6-base-*/ | head -n 1)
src=${src%/}
version=$(cd "$src" && dpkg-parsechangelog -S Version)
# The Windows plugin does not compile with OpenGL off while dynamic GL stays on: guard both.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQT_WIN="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF
cmake --build "$work/build" --parallel
cmake --install "$work/build"
find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# What the archive is built from, read by the Windows build for the notice it ships.
upstream=$(basename "$src" | sed 's/^qt6-base-//')
{
    echo "Qt $upstream from Debian's qt6-base $version, patches: $(grep -c . "$src/.pc/applied-patches")"
    cat "$src/.pc/applied-patches"
} >"$prefix/SOURCE.txt"
archive=$root/build-windows/qt-${upstream%%+*}-mingw-w64-x86_64.tar.xz
tar -C "$(dirname "$prefix")" -cJf "$archive" "$(basename "$prefix")"
echo "$archive"
