#!/usr/bin/env bash
# The long soak (a benchmark, not a test of the test command): bench/SoakBench.cpp keeps
# the main window shown for MINUTES minutes (default 60) with a refill of the grid every
# minute and a skin change every ten minutes, and this script watches it from outside.
#   scripts/bench-soak.sh [MINUTES [OUT]]
# Per minute it records the process's wake-ups (context switches of all its threads, as
# /proc/PID/task/*/status counts them), its private KiB (Private_Clean + Private_Dirty of
# /proc/PID/smaps_rollup) and what the program prints (our handle owners' counters, its
# commit charge, the live C++ heap). Prints, and writes to OUT (default
# $TMPDIR/qesh-soak.txt):
#   minute M wakeups W private_kib P gdi G user U commit_kib C heap_bytes H
# and a summary comparing the first ten minutes with the last ten (the first and last
# half when the run is shorter than twenty minutes):
#   soak first|last MINUTES wakeups_per_minute W private_kib P gdi G user U heap_bytes H
#   QESH_BUILD_DIR, QESH_RIG_DIR as for scripts/bench.sh
set -uo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
result=${2:-${TMPDIR:-/tmp}/qesh-soak.txt}
build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || [ -f build/win64/build.ninja ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" --target soak_bench >/dev/null || exit 1

source scripts/bench-common.sh
source scripts/bench-observe.sh

cp "$build/bench/soak_bench.exe" "$work/"
raw="$work/soak.raw"
QESH_SOAK_MINUTES=$minutes wine_exec "$work/soak_bench.exe" </dev/null >"$raw" 2>"$raw.err" &
runner=$!
# The Linux process: its command line starts with the path wine_exec was given.
pid=""
for _ in $(seq 1 600); do
    pid=$(observe_pid "$work/soak_bench.exe")
    [ -n "$pid" ] && grep -q '^\[soak\] start' "$raw" 2>/dev/null && break
    sleep 0.1
done
[ -n "$pid" ] || { echo "soak: the program did not start ($(cat "$raw.err"))" >&2; exit 1; }

: >"$result"
observe_threads "$pid" >"$work/before"
seen=0
while kill -0 "$runner" 2>/dev/null; do
    count=$(grep -c '^\[soak\] minute' "$raw" 2>/dev/null)
    if [ "${count:-0}" -gt "$seen" ]; then
        seen=$count
        observe_threads "$pid" >"$work/after"
        line=$(grep '^\[soak\] minute' "$raw" | sed -n "${seen}p" | tr -d '\r')
        set -- $line
        # The last minute's line can come as the program ends: "-" for what is gone.
        private=$(observe_private "$pid" 2>/dev/null)
        echo "minute $3 wakeups $(observe_rate "$work/before" "$work/after" 60) private_kib ${private:--}" \
            "gdi $5 user $7 commit_kib $9 heap_bytes ${11}" | tee -a "$result"
        mv "$work/after" "$work/before"
    fi
    sleep 0.5
done
wait "$runner"
status=$?
grep -q '^\[soak\] end' "$raw" || { echo "soak: the program did not finish (exit $status)" >&2; tr -d '\r' <"$raw" | tail -5 >&2; }

# First and last ten minutes (halves of a shorter run): mean wake-ups a minute, and the
# memory and counts at the end of each span.
span=10
[ "$minutes" -ge 20 ] || span=$((minutes / 2))
[ "$span" -ge 1 ] || span=1
awk -v span="$span" -v total="$seen" '
    { m = $2; w[m] = $4; p[m] = $6; g[m] = $8; u[m] = $10; h[m] = $14 }
    function report(name, from, to,   i, s, at) {
        for (i = from; i <= to; ++i) s += w[i]
        at = to
        while (at > from && p[at] == "-") --at  # the memory of the last minute read
        printf "soak %s %d-%d wakeups_per_minute %d private_kib %s (minute %d) gdi %d user %d heap_bytes %d\n",
            name, from, to, s / (to - from + 1), p[at], at, g[to], u[to], h[to]
    }
    END { if (total >= 2) { report("first", 1, span); report("last", total - span + 1, total) } }
' "$result" | tee -a "$result"
exit "$status"
