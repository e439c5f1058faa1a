#!/usr/bin/env bash
# Sets up, builds and starts the shell under Wine on its demo catalogue. On a desktop
# ($DISPLAY set) the window appears there; otherwise it runs in a private Xvfb and a
# screenshot of the main window is saved to build/stage/screenshot.png.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/install-deps.sh || exit 1
cmake --preset win64 >/dev/null || exit 1
cmake --build --preset win64 --target qeshshell || exit 1

stage="$root/build/stage"
./scripts/stage.sh "$stage" build/win64/src/startup/qeshshell.exe || exit 1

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
(cd "$stage" && wine_exec qeshshell.exe </dev/null >/dev/null 2>&1 &)
for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name '^qesh shell for windows - by qeshsoft$' >/dev/null 2>&1 && break
    sleep 0.2
done
sleep 2  # let the first clock tick draw
window=$(xdotool search --onlyvisible --name '^qesh shell for windows - by qeshsoft$' | head -n 1)
if [ -z "$window" ]; then
    echo "the main window did not appear" >&2
    exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$stage/screenshot.png"
echo "The main window is shown in $stage/screenshot.png"
