#!/usr/bin/env bash
# The README's pictures of adding a program: the list editor opened by `listedit.exe /add`
# with Notepad added to category 1 (docs/editor-add.png), and the shell after that entry
# is saved (docs/shell-added.png), both on a copy of the demo catalogue.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/install-deps.sh || exit 1
build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" --target qeshshell listedit readme_shots || exit 1

QESH_RIG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qesh-shots-rig.XXXXXX")
export QESH_RIG_DIR
source scripts/wine-env.sh
trap 'wine_env_teardown 1' EXIT
wine_env_require || exit 1

stage="$QESH_RIG_DIR/stage"
mkdir -p "$stage" docs
cp "$build/src/startup/qeshshell.exe" "$build/src/listedit/listedit.exe" "$stage/" || exit 1
cp -r demo/ini demo/icon "$stage/"
wine_exec "$build/tools/readme_shots.exe" "$(_wine_env_winpath "$stage")" 'C:\windows\system32\notepad.exe' \
    "$(_wine_env_winpath "$root/docs")" </dev/null || exit 1
echo "Wrote docs/editor-add.png and docs/shell-added.png"
