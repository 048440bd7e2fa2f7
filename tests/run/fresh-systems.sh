#!/usr/bin/env bash
# The .debs and the README's first command on fresh minimal Debian 12 and 13
# (tests/run/fresh-system.sh each): each release's own .deb (packaging/build-deb.sh, from HEAD)
# installed with apt, started from its desktop entry as a user and purged; scripts/run.sh as a
# user with sudo and as root; and on Debian 13 the unit and gui suites too, then its .deb
# installed there and the suite's sway check run on the installed program. The two releases
# run side by side, each keeping its own downloads; the runs of one release that build share a
# compiler cache for that run alone (FRESH_CCACHE_ROOT/ccache-RELEASE when set: CI's own Debian
# 12 build fills ccache-bookworm first); each release's output is printed once it is done.
#   tests/run/fresh-systems.sh [DEB_DIR]
# DEB_DIR holds the two .debs (velmaris-monitor_<version>-1~deb12u1_amd64.deb and ~deb13u1),
# each built there first when it is missing, and kept (CI's debs legs build them there first,
# for the package check and the release too); without it they are built in a folder of the
# run's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
"$root/scripts/install-packages.sh" debootstrap xvfb x11-utils git  # once, before both start
begun=$SECONDS
make_temp_dir out /var/tmp/velmaris-fresh-systems.XXXXXX
debs=${1:-$out/debs}
mkdir -p "$debs"
debs=$(cd "$debs" && pwd)
deb_of() { ls "$debs"/velmaris-monitor_*~deb"$1"u1_amd64.deb 2>/dev/null; }

# The two .debs, side by side, each where it is missing.
builds=()
for pair in bookworm:12 trixie:13; do
    name=${pair%:*}
    deb_of "${pair#*:}" >/dev/null && continue
    "$root/packaging/build-deb.sh" "$name" "$debs" >"$out/deb-$name.log" 2>&1 &
    builds+=("$name:$!")
done
for build in "${builds[@]}"; do
    wait "${build#*:}" || { cat "$out/deb-${build%:*}.log" >&2; die "the ${build%:*} .deb did not build"; }
    sed -n '/^== /p;/ s$/p' "$out/deb-${build%:*}.log"
done
deb12=$(deb_of 12) deb13=$(deb_of 13)
echo "   $(basename "$deb12") and $(basename "$deb13") after $((SECONDS - begun)) s"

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
release bookworm "--user --deb $deb12" --user "" >"$out/bookworm" 2>&1 &
bookworm=$!
release trixie "--user --deb $deb13" --user "--suite --deb $deb13" >"$out/trixie" 2>&1 &
trixie=$!
bookworm_status=0 trixie_status=0
wait "$bookworm" || bookworm_status=$?
wait "$trixie" || trixie_status=$?
cat "$out/bookworm" "$out/trixie"
echo "== fresh systems: $((SECONDS - begun)) s"
((bookworm_status == 0)) || echo "== Debian 12 failed ($bookworm_status)"
((trixie_status == 0)) || echo "== Debian 13 failed ($trixie_status)"
((bookworm_status == 0 && trixie_status == 0))
