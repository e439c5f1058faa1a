#!/usr/bin/env bash
# Sets up a fresh machine, builds the win64, win32, asan and fuzz presets and runs every
# test: the core natively under the sanitizers and under Wine, everything else under Wine
# in a private prefix, display and zh_CN locale (code page 936). Exits non-zero on any
# failure; prints how long each phase took.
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

# What the builds need first; the rest (Wine, the display, clang) installs while the
# Windows build runs.
./scripts/install-deps.sh build || exit 1
phase_done "installing the build tools"

# The rig lives in memory where the machine has a memory file system with room for it
# (two prefixes, under 2 GiB): the crash and recovery tests write, flush and remove many
# thousands of small files, and a flush to memory costs nothing. A TMPDIR chosen by the
# caller wins.
rig_parent=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((2 * 1024 * 1024)) ]; then
    rig_parent=/dev/shm
fi
QESH_RIG_DIR=$(mktemp -d "$rig_parent/qesh-test-rig.XXXXXX")
export QESH_RIG_DIR
# shellcheck source=wine-env.sh
source scripts/wine-env.sh
background=()
# Ends a process started here and everything it started, children first.
end_tree() {
    local child
    for child in $(pgrep -P "$1"); do end_tree "$child"; done
    kill "$1" 2>/dev/null
}
# On any exit: what still runs in the background, then the rig.
cleanup() {
    local pid
    for pid in "${background[@]}"; do end_tree "$pid"; done
    wine_env_teardown 1
}
trap cleanup EXIT

# The Wine prefixes, one per desktop, are made while the Windows build runs.
( ./scripts/install-deps.sh rest && wine_env_require && wine_env_require_desktop 2 ) \
    >"$QESH_RIG_DIR/require.log" 2>&1 &
require_pid=$!
background+=("$require_pid")

cmake --preset win64 >/dev/null || exit 1
cmake --build --preset win64 --target test_programs || exit 1
phase_done "building win64 (what the tests run)"

if ! wait "$require_pid"; then
    cat "$QESH_RIG_DIR/require.log" >&2
    echo "test-all: the packages or the Wine rig could not be set up" >&2
    exit 1
fi
rm -f "$QESH_RIG_DIR/require.log"
wine_env_require || exit 1
phase_done "installing the rest, Wine rig (beyond)"

# Beside the Windows tests, at the lowest priority so that they keep their pace: the rest
# of the win64 build (benchmarks, tools), the release build and its import tables, the
# core's tests natively under the sanitizers, and the fuzzers. Each step's figures and output go to a log shown at the end.
side_log="$QESH_RIG_DIR/side.log"
side_status="$QESH_RIG_DIR/side.status"
(
    # Lowest priority first: everything this starts inherits it.
    renice -n 19 -p "$BASHPID" >/dev/null
    step_start=$SECONDS
    step() {
        local name=$1
        shift
        echo "== $name" >>"$side_log"
        if "$@" >>"$side_log" 2>&1; then
            printf '%-34s %5d s\n' "$name" $((SECONDS - step_start)) >>"$side_status"
        else
            printf '%-34s %5d s FAILED\n' "$name" $((SECONDS - step_start)) >>"$side_status"
            echo failed >"$side_status.failed"
        fi
        step_start=$SECONDS
    }
    build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }
    step "building win64 (the rest)" cmake --build --preset win64
    step "building win32" build win32
    # The release build's import tables (its tests run on the win64 build).
    step "import check" ./scripts/check-imports.sh build/win32/src/startup/qeshshell.exe \
        build/win32/src/listedit/listedit.exe
    # The core's tests natively, under ASan and UBSan (the plain native preset would run the
    # same tests a third time, without the sanitizers).
    step "sanitizers (build and run)" ./scripts/sanitize.sh
    # A short run of every fuzz target: its checked-in seeds, then five seconds of new
    # inputs (the long runs are "scripts/fuzz.sh 600").
    step "fuzzing (build and run)" ./scripts/fuzz.sh 5
) </dev/null &
side_pid=$!
background+=("$side_pid")

status=0
win_status=0
ctest --preset win64 || win_status=1
phase_done "Windows tests under Wine"
wait "$side_pid"
phase_done "the side steps' rest (after the tests)"
cat "$side_log"
side_steps=0
if [ -f "$side_status" ]; then
    while IFS= read -r line; do
        phases+=("  beside: $line")
        side_steps=$((side_steps + 1))
    done <"$side_status"
fi
# Five steps, each passed: a step that never ran is a failure too.
if [ -f "$side_status.failed" ] || [ "$side_steps" != 5 ]; then
    echo "test-all: a step beside the Windows tests failed or did not run" >&2
    status=1
fi
[ "$win_status" = 0 ] || { status=1; failures; }
report
exit $status
