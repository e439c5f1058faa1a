#!/usr/bin/env bash
# Sets up a fresh machine, builds the native, win64 and win32 presets and runs every
# test: the core natively, everything else under Wine in a private prefix, display and
# zh_CN locale (code page 936). Exits non-zero on any failure; prints how long each
# phase took.
set -uo pipefail
cd "$(dirname "$0")/.."

phases=()
phase_start=$SECONDS
# Records the phase that just ended.
phase_done() {
    phases+=("$(printf '%-34s %5d s' "$1" $((SECONDS - phase_start)))")
    phase_start=$SECONDS
}
report() {
    echo "test-all: time per phase"
    printf '  %s\n' "${phases[@]}"
    printf '  %-34s %5d s\n' total "$SECONDS"
}
# Where each failed Windows test failed, last in the output, so that a log cut short
# still shows why: the assertion lines of the tests under Wine.
failures() {
    local log=build/win64/Testing/Temporary/LastTest.log
    [ -f "$log" ] || return 0
    grep -q ': Failure$' "$log" || return 0
    echo "test-all: failed assertions under Wine"
    grep -h -A4 ': Failure$' "$log" | head -n 80
}

./scripts/install-deps.sh || exit 1
phase_done "installing"

QESH_RIG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qesh-test-rig.XXXXXX")
export QESH_RIG_DIR
# shellcheck source=wine-env.sh
source scripts/wine-env.sh
trap 'wine_env_teardown 1' EXIT

# The Wine prefix is made while the builds run: neither waits on the other.
( wine_env_require ) >"$QESH_RIG_DIR/require.log" 2>&1 &
require_pid=$!

for preset in native win64 win32; do
    cmake --preset "$preset" >/dev/null || exit 1
    cmake --build --preset "$preset" || exit 1
    phase_done "building $preset"
done

if ! wait "$require_pid"; then
    cat "$QESH_RIG_DIR/require.log" >&2
    rm -f "$QESH_RIG_DIR/require.log"
    echo "test-all: the Wine rig could not be set up" >&2
    exit 1
fi
rm -f "$QESH_RIG_DIR/require.log"
wine_env_require || exit 1
phase_done "Wine rig (beyond the builds)"

status=0
ctest --preset native -j "$(nproc)" || status=1
# The release build's import tables (its tests run on the win64 build).
./scripts/check-imports.sh build/win32/src/startup/qeshshell.exe build/win32/src/listedit/listedit.exe || status=1
phase_done "native tests, import check"
./scripts/sanitize.sh || status=1  # the core's tests under ASan and UBSan
phase_done "sanitizers (build and run)"
./scripts/fuzz.sh 10 || status=1   # a short run of every fuzz target
phase_done "fuzzing (build and run)"
win_status=0
ctest --preset win64 || win_status=1
phase_done "Windows tests under Wine"
[ "$win_status" = 0 ] || { status=1; failures; }
report
exit $status
