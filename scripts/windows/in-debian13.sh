#!/usr/bin/env bash
# Helper: runs a command in this clone inside a Debian 13 system, where the Windows program is
# built and tested (Qt 6.8's host tools, MinGW-w64 with GCC 14 and Wine 10 are Debian 13's):
#   scripts/windows/in-debian13.sh COMMAND [ARG...]
#   scripts/windows/in-debian13.sh --prepare     (only make the system, as CI does ahead)
# On Debian 13 itself the command runs here. Elsewhere (Debian 12) it needs root: the bare
# system (scripts/bare-system.sh trixie) with what `scripts/setup.sh x11` and
# scripts/windows/setup.sh install is kept as a second tarball beside it, named by a digest of those scripts, so that a
# change of either makes it anew; each run unpacks it into a folder of its own and removes it
# afterwards. The clone (and ../shared beside it, read-only) appear in the system at the same
# paths, so what the command writes into the clone stays. The mounts live in a mount namespace
# of their own: nothing outside sees them, and removing the system cannot reach through them.
# The command finds VELMARIS_DEBIAN13=1 set, so that the Windows scripts do not enter again, and
# the maker's signing variables (scripts/windows/sign.sh), their files mounted read-only.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
self=$root/scripts/windows/in-debian13.sh
# The maker's certificate for signing the Windows files (scripts/windows/sign.sh), passed on: its
# files appear in the system at the same paths, read-only.
signing_files=(VELMARIS_SIGN_PKCS12 VELMARIS_SIGN_CERT VELMARIS_SIGN_KEY VELMARIS_SIGN_CAFILE)
signing=("${signing_files[@]}" VELMARIS_SIGN_TIMESTAMP)
. "$root/scripts/unpacked-system.sh"

# Inside the mount namespace: SYS is the unpacked system; COMMAND runs there as root.
if [[ ${1:-} == --inside ]]; then
    shift
    sys=${DEBIAN13_SYS:?}
    system_mount "$sys" "$DEBIAN13_ARCHIVES"
    mkdir -p "$sys$root"
    mount --bind "$root" "$sys$root"
    shared=$(dirname "$root")/shared
    if [[ -d $shared ]]; then
        mkdir -p "$sys$shared"
        mount --bind -o ro "$shared" "$sys$shared"
    fi
    # A login-like environment with nothing of this machine's but what the Windows leg reads.
    env=(HOME=/root USER=root LOGNAME=root LANG=C.UTF-8
         PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
         DBUS_SESSION_BUS_ADDRESS=disabled: XDG_RUNTIME_DIR=/tmp/xdg-root)
    env+=(VELMARIS_DEBIAN13=1)
    for name in CI QT_WIN QT_WIN_ARCHIVE WINDOWS_BUILD_DIR SOURCE_DATE_EPOCH "${signing[@]}"; do
        [[ -n ${!name:-} ]] && env+=("$name=${!name}")
    done
    for name in "${signing_files[@]}"; do
        file=${!name:-}
        [[ -n $file && -f $file ]] || continue
        mkdir -p "$sys$(dirname "$file")"
        [[ -e $sys$file ]] || touch "$sys$file"
        mount --bind -o ro "$file" "$sys$file"
    done
    # The signing password in a file of the system's, read and removed as the command starts:
    # on chroot's command line ps would show it.
    password=/root/.velmaris-sign-password
    rm -f "$sys$password"
    [[ -z ${VELMARIS_SIGN_PASSWORD:-} ]] ||
        (umask 077 && printf %s "$VELMARIS_SIGN_PASSWORD" >"$sys$password")
    exec chroot "$sys" /usr/bin/env -i "${env[@]}" bash -c '
        mkdir -p -m 700 "$XDG_RUNTIME_DIR" && cd "$1" || exit
        if [[ -f $0 ]]; then VELMARIS_SIGN_PASSWORD=$(cat "$0") && export VELMARIS_SIGN_PASSWORD && rm "$0" || exit; fi
        shift && exec "$@"' "$password" "$root" "$@"
fi

(($#)) || { echo "usage: scripts/windows/in-debian13.sh COMMAND [ARG...] | --prepare" >&2; exit 2; }
for name in "${signing_files[@]}"; do
    [[ -z ${!name:-} ]] || export "$name=$(realpath -m -- "${!name}")"
done
prepare=0
[[ $1 != --prepare ]] || prepare=1  # only make the system's tarball, if there is none yet
version=$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-}")
if [[ $version == debian-13 ]]; then
    ((prepare)) && exit 0
    export VELMARIS_DEBIAN13=1
    exec "$@"
fi
[[ $(id -u) -eq 0 ]] || { echo "the Windows leg runs inside a Debian 13 system here, which needs root" >&2; exit 1; }

bare=$("$root/scripts/bare-system.sh" trixie)
cache=$(dirname "$bare")
# Downloaded packages are kept in a folder of the leg's own (apt locks its folder for the whole
# of an install, and tests/run/fresh-system.sh's Debian 13 may be installing beside it), which takes
# links to what that one has downloaded already.
archives=$cache/apt-archives-trixie-windows
digest=$(cat "$root/scripts/setup.sh" "$root/scripts/windows/setup.sh" "$root/scripts/install-packages.sh" |
         sha256sum | cut -c1-12)
tarball=$cache/trixie-windows-$digest.tar

sys=
cleanup() {
    [[ -n $sys ]] || return 0
    system_remove "$sys"
    sys=
}
trap cleanup EXIT
# unpack TARBALL: a new system of its own in /var/tmp
unpack() {
    sys=$(mktemp -d /var/tmp/velmaris-debian13.XXXXXX)
    tar -C "$sys" -xf "$1"
    [[ -d $archives ]] || cp -a "$sys/var/cache/apt/archives" "$archives"
    [[ ! -d $cache/apt-archives-trixie ]] ||
        find "$cache/apt-archives-trixie" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$archives" {} +
}
inside() {
    DEBIAN13_SYS=$sys DEBIAN13_ARCHIVES=$archives \
        unshare --mount --propagation private -- "$self" --inside "$@"
}

(
    flock 9
    [[ -f $tarball ]] && exit 0
    trap cleanup EXIT
    begun=$SECONDS
    echo "== Debian 13: installing what the Windows leg needs into a copy of the bare system"
    unpack "$bare"
    # Without the signing files, whose mount points would stay in the tarball.
    (unset "${signing_files[@]}" && inside bash -c 'scripts/setup.sh x11 && scripts/windows/setup.sh') \
        >"$sys.log" 2>&1 || { tail -n 40 "$sys.log" >&2; rm -f "$sys.log"; exit 1; }
    rm -f "$sys.log" "$cache"/trixie-windows-*.tar
    tar -C "$sys" -cf "$tarball.part" .
    mv "$tarball.part" "$tarball"
    cleanup
    echo "   $((SECONDS - begun)) s, kept as $tarball"
) 9>"$cache/.lock-trixie-windows"

((prepare)) && exit 0
begun=$SECONDS
unpack "$tarball"
status=0
inside "$@" || status=$?
echo "== Debian 13 system: $((SECONDS - begun)) s for $*"
exit "$status"
