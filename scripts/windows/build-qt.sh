#!/usr/bin/env bash
# Builds the Qt for Windows that scripts/windows/build.sh uses, for those without the prebuilt
# archive: Qt 6.4.2 qtbase from Debian's own
# qt6-base source package, cross-built for Windows x86-64 with Debian's MinGW-w64, using Debian's
# Qt 6.4.2 host tools (moc, rcc, uic). About 45 minutes on 2 cores. Usage: build-qt.sh [PREFIX] [WORKDIR]
# (by default both under build-windows/: nothing is written outside the clone but packages,
# installed with sudo when not root). Leaves the archive as
# build-windows/qt-6.4.2-mingw-w64-x86_64.tar.xz; then
#   QT_WIN_ARCHIVE=build-windows/qt-6.4.2-mingw-w64-x86_64.tar.xz scripts/windows/build.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-windows/qt6-mingw-w64}
work=${2:-$root/build-windows/qt-source}
"$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix cmake ninja-build \
    qt6-base-dev qt6-base-dev-tools xz-utils dpkg-dev
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
# Debian's source packages, read through a private list so the system's apt setup is left as it is.
# The archive this machine already uses for binary packages, asked for sources too.
uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
[[ -n $uri ]] || uri=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list)
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main" >"$work/src.list"
apt=(-o Dir::Etc::SourceList="$work/src.list" -o Dir::Etc::SourceParts=/dev/null
     -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
apt-get "${apt[@]}" update -qq
(cd "$work" && apt-get "${apt[@]}" --download-only source qt6-base=6.4.2+dfsg-10 >/dev/null)
tar -C "$work" -xf "$work"/qt6-base_6.4.2+dfsg.orig.tar.xz
# Qt 6.4.2's Windows plugin does not compile with OpenGL off while dynamic GL stays on: guard both.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$work/qtbase-everywhere-src-6.4.2/src/plugins/platforms/windows/qwindowswindow.cpp"
# The +dfsg tarball leaves out the Wintab header: no tablet events (the program has no use for them).
cmake -G Ninja -S "$work/qtbase-everywhere-src-6.4.2" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF
cmake --build "$work/build" --parallel
cmake --install "$work/build"
find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
mkdir -p "$root/build-windows"
tar -C "$(dirname "$prefix")" -cJf "$root/build-windows/qt-6.4.2-mingw-w64-x86_64.tar.xz" "$(basename "$prefix")"
