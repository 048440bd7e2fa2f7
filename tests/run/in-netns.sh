#!/usr/bin/env bash
# Runs a command in a network namespace of its own holding only a loopback interface, so that
# tests may stop 127.0.0.1 and ::1 from answering without touching the machine's network.
set -euo pipefail
# The tests compare against this to be sure they are not in the machine's own namespace.
VELMARIS_OUTER_NETNS=$(stat -L -c %i /proc/self/ns/net)
export VELMARIS_OUTER_NETNS
# Root makes the namespace directly; anyone else inside a user namespace of their own.
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(--user --map-root-user)
exec unshare "${as_root[@]}" --net -- sh -c 'ip link set lo up && exec "$@"' in-netns "$@"
