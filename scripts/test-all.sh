#!/usr/bin/env bash
# Sets up a fresh machine, builds the native, win64 and win32 presets and runs every
# test: the core natively, everything else under Wine in a private prefix, display and
# zh_CN locale (code page 936). Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh || exit 1

QESH_RIG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qesh-test-rig.XXXXXX")
export QESH_RIG_DIR
# shellcheck source=wine-env.sh
source scripts/wine-env.sh
trap 'wine_env_teardown 1' EXIT

for preset in native win64 win32; do
    cmake --preset "$preset" >/dev/null || exit 1
    cmake --build --preset "$preset" || exit 1
done

wine_env_require || exit 1

status=0
ctest --preset native -j "$(nproc)" || status=1
# The release build's import tables (its tests run on the win64 build).
./scripts/check-imports.sh build/win32/src/startup/qeshshell.exe build/win32/src/listedit/listedit.exe || status=1
./scripts/sanitize.sh || status=1  # the core's tests under ASan and UBSan
./scripts/fuzz.sh 10 || status=1   # a short run of every fuzz target
ctest --preset win64 || status=1
exit $status
