#!/usr/bin/env bash
# The README's first command (scripts/run.sh) installs and builds only what the program needs:
# run with stand-ins for apt-get, dpkg-query and cmake that note what they are asked, and a
# stand-in program that notes where it was started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/src/app"
cat >"$work/bin/dpkg-query" <<'EOT'
#!/bin/sh
exit 1
EOT
cat >"$work/bin/apt-get" <<EOT
#!/bin/sh
echo "\$*" >>"$work/apt-get.log"
EOT
cat >"$work/bin/cmake" <<EOT
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
EOT
cat >"$work/build/src/app/velmaris-monitor" <<EOT
#!/bin/sh
pwd >"$work/started-in"
EOT
cp "$work/bin/dpkg-query" "$work/bin/sudo"  # never needed as root; fails if asked
chmod +x "$work"/bin/* "$work/build/src/app/velmaris-monitor"
PATH="$work/bin:$PATH" BUILD_DIR="$work/build" "$root/scripts/run.sh" >/dev/null

status=0
installed=$(grep -w install "$work/apt-get.log" || true)
for needed in g++ qt6-base-dev qt6-qpa-plugins iputils-ping; do
    grep -qw -- "$needed" <<<"$installed" || { echo "run.sh does not install $needed"; status=1; }
done
for test_tool in xvfb openbox trayer weston xwayland clang xdotool appstream; do
    if grep -qw -- "$test_tool" <<<"$installed"; then
        echo "run.sh installs $test_tool, which only the tests need"
        status=1
    fi
done
build=$(grep -- '--build' "$work/cmake.log" || true)
grep -q -- '--target velmaris-monitor' <<<"$build" || { echo "run.sh builds more than the program: $build"; status=1; }
[[ $(cat "$work/started-in" 2>/dev/null) == "$root/examples" ]] || { echo "run.sh did not start the program in examples/"; status=1; }
((status == 0)) && echo "run.sh: installs and builds the program alone, starts it in examples/"
exit "$status"
