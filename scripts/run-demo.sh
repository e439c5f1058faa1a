#!/usr/bin/env bash
# Sets up, builds and starts the shell under Wine on its demo catalogue. On a desktop
# ($DISPLAY set) the window appears there; otherwise it runs in a private Xvfb and a
# screenshot of the main window is saved to build/stage/screenshot.png.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/install-deps.sh || exit 1
build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" --target qeshshell || exit 1

stage="$root/build/stage"
./scripts/stage.sh "$stage" "$build/src/startup/qeshshell.exe" || exit 1

if [ -n "${DISPLAY:-}" ]; then
    export QESH_USE_DISPLAY=1
    source scripts/wine-env.sh
    wine_env_require || exit 1
    echo "Starting qeshshell.exe in $stage (close it from its tray menu or the 程序 menu: 退出)"
    cd "$stage" && wine_exec qeshshell.exe </dev/null
    exit $?
fi

QESH_RIG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qesh-demo-rig.XXXXXX")
export QESH_RIG_DIR
source scripts/wine-env.sh
trap 'wine_env_teardown 1' EXIT
wine_env_require || exit 1
# The prefix runs programs in a Wine virtual desktop: the screenshot shows that desktop
# with the main window, its frame and the tray icon in the desktop's task bar.
(cd "$stage" && wine_exec qeshshell.exe </dev/null >/dev/null 2>&1 &)
sleep 12
import -window root -crop "${QESH_DESKTOP_SIZE:-1600x1200}+0+0" "$stage/screenshot.png" || exit 1
echo "The demo ran in a private X display; its screen is in $stage/screenshot.png"
