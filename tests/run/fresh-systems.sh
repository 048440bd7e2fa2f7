#!/usr/bin/env bash
# The .deb and the README's first command on fresh minimal Debian 12 and 13 (tests/run/fresh-system.sh
# each): the package, built once here from HEAD, installed with apt and started from its desktop
# entry as a user; scripts/run.sh as a user with sudo and as root; and on Debian 13 the unit and
# gui suites too. The two releases run side by side, each keeping its own downloads; the runs
# of one release that build share a compiler cache for that run alone (FRESH_CCACHE_ROOT/
# ccache-RELEASE when set: CI's own Debian 12 build fills ccache-bookworm first); each release's
# output is printed once it is done.
#   tests/run/fresh-systems.sh [DEB_DIR]    (DEB_DIR: keep the .deb built there, for
#                                             scripts/reproducible.sh deb=DEB_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-packages.sh" debootstrap xvfb x11-utils git  # once, before both start
begun=$SECONDS
out=$(mktemp -d /var/tmp/velmaris-fresh-systems.XXXXXX)
trap 'rm -rf "$out"' EXIT
debs=${1:-$out/deb}
echo "== the .deb, built from HEAD (packaging/build-deb.sh)"
"$root/packaging/build-deb.sh" "$debs" >"$out/deb.log" 2>&1 || { cat "$out/deb.log" >&2; exit 1; }
deb=$(ls "$debs"/velmaris-monitor_*.deb)
echo "   $(basename "$deb") in $((SECONDS - begun)) s"
fresh=$root/tests/run/fresh-system.sh
# release NAME RUN...: the runs one after the other, each a list of fresh-system.sh's options
release() {
    local name=$1 run
    shift
    local cache=${FRESH_CCACHE_ROOT:-$out}/ccache-$name
    mkdir -p "$cache"
    chmod 777 "$cache"  # the user's runs and root's
    for run in "$@"; do
        # shellcheck disable=SC2086  # each run's options, split on purpose
        FRESH_CCACHE=$cache bash "$fresh" "$name" $run || return
    done
}
release bookworm "--user --deb $deb" --user "" >"$out/bookworm" 2>&1 &
bookworm=$!
release trixie "--user --deb $deb" --user --suite >"$out/trixie" 2>&1 &
trixie=$!
bookworm_status=0 trixie_status=0
wait "$bookworm" || bookworm_status=$?
wait "$trixie" || trixie_status=$?
cat "$out/bookworm" "$out/trixie"
echo "== fresh systems: $((SECONDS - begun)) s"
((bookworm_status == 0)) || echo "== Debian 12 failed ($bookworm_status)"
((trixie_status == 0)) || echo "== Debian 13 failed ($trixie_status)"
((bookworm_status == 0 && trixie_status == 0))
