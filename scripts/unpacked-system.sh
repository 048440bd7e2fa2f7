# shellcheck shell=bash
# Helper, sourced by tests/run/fresh-system.sh and scripts/windows/in-debian13.sh: what running
# commands in an unpacked Debian system takes, and removing it afterwards.

# Run inside a private mount namespace (unshare --mount --propagation private), so that nothing
# outside sees the mounts: /proc, this machine's /sys, /dev, /dev/pts and each DIR (a path
# below /) bound at the same paths in SYS, a /dev/shm of its own, ARCHIVES as its apt archive
# folder, and this machine's resolv.conf; dpkg there does not sync what it unpacks.
#   system_mount SYS ARCHIVES [DIR...]
system_mount() {
    local sys=$1 archives=$2 dir
    shift 2
    mount -t proc proc "$sys/proc"
    for dir in sys dev dev/pts "$@"; do
        mkdir -p "$sys/$dir"
        mount --bind "/$dir" "$sys/$dir"
    done
    mount -t tmpfs -o mode=1777 shm "$sys/dev/shm"
    mount --bind "$archives" "$sys/var/cache/apt/archives"
    cp /etc/resolv.conf "$sys/etc/resolv.conf"
    # dpkg syncs each file it unpacks to disk; a system unpacked here is thrown away after its
    # run, so that wait buys nothing (about a third of each install, measured on 2 cores).
    echo force-unsafe-io >"$sys/etc/dpkg/dpkg.cfg.d/unsafe-io"
}

# Kills whatever still runs with its root in SYS (the program, a server a suite left, a
# wineserver), then removes SYS without crossing into any mount: system_remove SYS
system_remove() {
    local proc
    for proc in /proc/[0-9]*; do
        [[ $(readlink "$proc/root" 2>/dev/null) == "$1"* ]] && kill -9 "${proc#/proc/}" 2>/dev/null
    done
    rm -rf --one-file-system "$1"
}
