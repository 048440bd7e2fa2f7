#!/usr/bin/env bash
# The .deb and the README's first command on fresh minimal Debian 12 and 13 (tests/run/fresh-system.sh
# each): the package, built once here from HEAD, installed with apt and started from its desktop
# entry as a user; scripts/run.sh as a user with sudo and as root; and on Debian 13 the unit and
# gui suites too. The two releases run side by side, each keeping its own downloads; each one's
# output is printed once it is done.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-packages.sh" debootstrap xvfb x11-utils git  # once, before both start
begun=$SECONDS
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== the .deb, built from HEAD (packaging/build-deb.sh)"
"$root/packaging/build-deb.sh" "$out/deb" >"$out/deb.log" 2>&1 || { cat "$out/deb.log" >&2; exit 1; }
deb=$(ls "$out"/deb/velmaris-monitor_*.deb)
echo "   $(basename "$deb") in $((SECONDS - begun)) s"
fresh=$root/tests/run/fresh-system.sh
(bash "$fresh" bookworm --user --deb "$deb" && bash "$fresh" bookworm --user &&
    bash "$fresh" bookworm) >"$out/bookworm" 2>&1 &
bookworm=$!
(bash "$fresh" trixie --user --deb "$deb" && bash "$fresh" trixie --user &&
    bash "$fresh" trixie --suite) >"$out/trixie" 2>&1 &
trixie=$!
bookworm_status=0 trixie_status=0
wait "$bookworm" || bookworm_status=$?
wait "$trixie" || trixie_status=$?
cat "$out/bookworm" "$out/trixie"
echo "== fresh systems: $((SECONDS - begun)) s"
((bookworm_status == 0)) || echo "== Debian 12 failed ($bookworm_status)"
((trixie_status == 0)) || echo "== Debian 13 failed ($trixie_status)"
((bookworm_status == 0 && trixie_status == 0))
