#!/usr/bin/env bash
# Installs what building, running and testing the monitor need on Debian 12 or 13 (each package
# name is the same on both; where a version differs, the release's default is named).
set -euo pipefail

# scripts/setup.sh        everything: building, running and the whole test suite
# scripts/setup.sh run    only what building and running the program need
# scripts/setup.sh x11    building everything and running the X11 suites (what the Windows leg's
#                         Debian 13 system needs on its Linux side: the icons and tst_wine)
build_and_run=(
    # build (XFixes and Qt's D-Bus module: noticing when the desktop's tray host goes away)
    cmake ninja-build g++ qt6-base-dev libgl-dev libxcb1-dev libxcb-xfixes0-dev
    pkg-config
    # run: the fonts and the system ping (Qt's X11 platform comes with qt6-base-dev's libqt6gui6)
    fonts-dejavu-core iputils-ping
)
x11_tests=(
    # tests: a real X server (and xrandr for its monitors), window manager and tray host, pointer
    # input, network namespaces
    xvfb xauth openbox trayer xdotool x11-utils x11-xserver-utils iproute2 util-linux procps
    # the benchmark: when a window's first frame is drawn (X DAMAGE; configured with the tests)
    libxcb-damage0-dev
)
tests=(
    # tests: Wayland sessions (a headless weston with XWayland, Qt's Wayland platform, the X
    # protocol traced) and a StatusNotifierItem tray on a private session bus
    weston xwayland qt6-wayland xtrace dbus-daemon systemd haskell-status-notifier-item-utils
    # tests: the desktops' own compositors, headless with XWayland (GNOME's, KDE Plasma's with
    # its window decoration, sway), the runner's test user for sway (passwd: useradd)
    mutter kwin-wayland kwin-style-breeze sway passwd
    # tests: what a screen reader finds (AT-SPI)
    at-spi2-core python3-pyatspi
    # checked builds: sanitizers and fuzzing, with the release's default clang (14 on Debian 12,
    # 19 on 13) and its runtime
    clang libclang-rt-dev
    # packaging: the .deb's library dependencies and the metadata checks
    dpkg-dev file appstream desktop-file-utils
    # the README's commands on a fresh minimal Debian (tests/run/fresh-system.sh)
    debootstrap
)
# Debian 13 on: LayerShellQt's Qt 6 build (Debian 12 has only its Qt 5 one), with which the window
# becomes a layer surface where the Wayland compositor offers layer-shell (and so needs Qt's
# Wayland platform to run); and the tests of it under sway, with a pointer and keyboard of their
# own (wayland-scanner makes the pointer's client code) and the screen read through grim.
release=$(. /etc/os-release && echo "$ID ${VERSION_ID:-99}")  # testing and sid have no number
if [[ $release == debian* ]] && ((${release#debian } >= 13)); then
    build_and_run+=(liblayershellqtinterface-dev libwayland-dev qt6-wayland)
    tests+=(sway libwayland-bin grim wtype)
fi
case ${1:-all} in
    run) packages=("${build_and_run[@]}") ;;
    x11) packages=("${build_and_run[@]}" "${x11_tests[@]}") ;;
    all) packages=("${build_and_run[@]}" "${x11_tests[@]}" "${tests[@]}") ;;
    *) echo "usage: scripts/setup.sh [run | x11]" >&2; exit 2 ;;
esac

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
