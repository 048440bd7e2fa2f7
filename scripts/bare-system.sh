#!/usr/bin/env bash
# Helper: prints the path of a bare minimal Debian RELEASE (bookworm, trixie) kept as a tarball,
# making it first if there is none: scripts/bare-system.sh RELEASE
# debootstrap --variant=minbase with git and sudo added, from the archive this machine's apt
# uses, kept in $VELMARIS_FRESH_CACHE (default /var/cache/velmaris-fresh) and made under a lock,
# so that runs side by side make it once. Needs root.
set -euo pipefail
release=${1:?usage: scripts/bare-system.sh RELEASE}
[[ $(id -u) -eq 0 ]] || { echo "scripts/bare-system.sh needs root (debootstrap)" >&2; exit 1; }
"$(dirname "$0")/install-packages.sh" debootstrap >&2
cache=${VELMARIS_FRESH_CACHE:-/var/cache/velmaris-fresh}
mkdir -p "$cache"
tarball=$cache/$release-minbase.tar
(
    flock 9
    [[ -f $tarball ]] && exit 0
    begun=$SECONDS
    # The archive this machine's apt already uses (deb822 sources first, then the one-line list).
    uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [[ -n $uri ]] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n1)
    [[ -n $uri ]] || { echo "no Debian archive in this machine's apt sources" >&2; exit 1; }
    echo "== $release: making the bare system (debootstrap --variant=minbase)" >&2
    work=$(mktemp -d "$cache/.debootstrap-$release.XXXXXX")
    trap 'rm -rf --one-file-system "$work"' EXIT
    debootstrap --variant=minbase --include=ca-certificates,git,sudo "$release" "$work/root" "$uri" \
        >"$work/log" 2>&1 || { tail -n 30 "$work/log" >&2; exit 1; }
    tar -C "$work/root" -cf "$tarball.part" .
    mv "$tarball.part" "$tarball"
    echo "   made in $((SECONDS - begun)) s, kept as $tarball" >&2
) 9>"$cache/.lock-$release"
echo "$tarball"
