#!/usr/bin/env bash
# Installs what cross-building the Windows program and testing it under Wine need (Debian 13).
set -euo pipefail
packages=(
    # the cross compiler and Qt's host tools (moc, rcc, uic) of the same Qt version
    g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build xz-utils
    # the zip and the installer, and Wine to run the program and its tests
    zip nsis wine64 wine locales
    # reading the resources (icon, version) of the built programs, in the tests
    icoutils unzip
    # signing them (Authenticode) and checking their signatures
    osslsigncode openssl
)
"$(dirname "$0")/../install-packages.sh" "${packages[@]}"
# Wine takes its locale, and with it the console code page (850), from LANG: es_ES.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo localedef -i es_ES -f UTF-8 es_ES.UTF-8
fi
