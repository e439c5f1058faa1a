#!/usr/bin/env bash
# The idle benchmark (not a test): wake-ups and memory of the shell left alone, each
# against its floor in the same run.
#   scripts/bench-idle.sh [ROUNDS [SECONDS [STARTS]]]
# ROUNDS rounds (default 3), the order of the programs rotated by one each round, of:
# the shell on the demo catalogue and on the generated 1,000 categories, the idle floor
# (bench/floor_idle.cpp: a plain window whose one-second timer rewrites one static text)
# and the same-screen floor (bench/floor_screen.cpp) on both catalogues. Each program is
# started, painted, left alone SECONDS seconds (default 60) shown with the pointer away
# from it, SECONDS with the pointer resting on its middle and SECONDS hidden (closed to
# the tray). Wake-ups are the context switches (voluntary and nonvoluntary)
# of all the Wine process's threads as /proc/PID/task/*/status counts them, each a
# return from waiting; memory is the private KiB of /proc/PID/smaps_rollup and the peak
# working set as Wine reports it. Then STARTS (default 7) start-ups of the shell and the
# same-screen floor, to painted (none when STARTS is 0). Prints lines for bench/RESULTS.md:
#   idle NAME ROUND STATE WAKEUPS_PER_MINUTE PRIVATE_KIB_START PRIVATE_KIB_END PEAK_KIB
# (STATE shown, pointed or hidden; PEAK_KIB the peak working set at the state's end)
#   thread NAME ROUND STATE TID WAKEUPS_PER_MINUTE     (each thread with any wake-up)
# followed by startup_bench's own lines.
#   QESH_IDLE_PROGRAMS  the programs to watch, of those above (default all five)
#   QESH_BUILD_DIR    build folder (default build/win64, configured with its preset)
#   QESH_RIG_DIR, QESH_BENCH_CACHE as for scripts/bench.sh
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
idleSeconds=${2:-60}
starts=${3:-7}
build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || [ -f build/win64/build.ninja ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" --target qeshshell floor_idle floor_screen startup_bench >/dev/null || exit 1

source scripts/bench-common.sh
source scripts/bench-observe.sh

exe=$build/src/startup/qeshshell.exe
stage demo "$exe" && stage big "$exe" generated || exit 1
mkdir -p "$work/floor"
cp "$build/bench/floor_idle.exe" "$build/bench/floor_screen.exe" "$work/floor/"
cp "$build/bench/startup_bench.exe" "$work/"

counts="$work/counts.txt"
mapfile -t demoArgs < <(program demo demo)
mapfile -t bigArgs < <(program categories_1000 big)
startup "$counts" 1 "${demoArgs[@]}" "${bigArgs[@]}" || exit 1
mapfile -t screenArgs < <(floorArgs floor_screen demo demo) && [ ${#screenArgs[@]} = 5 ] || exit 1
mapfile -t screenBigArgs < <(floorArgs floor_screen_1000 categories_1000 big) && [ ${#screenBigArgs[@]} = 5 ] || exit 1
idleArgs=(floor_idle "$(winpath "$work/floor/floor_idle.exe")" "$(winpath "$work/floor")" QeshFloorIdle -)
read -r -a programs <<<"${QESH_IDLE_PROGRAMS:-demo categories_1000 floor_idle floor_screen floor_screen_1000}"

# idleRun NAME ROUND: one start through the idle phases, observed from outside.
idleRun() {
    local name=$1 round=$2 raw="$work/idle-$1-$2.raw" args
    case $name in
        demo) args=("${demoArgs[@]}") ;;
        categories_1000) args=("${bigArgs[@]}") ;;
        floor_idle) args=("${idleArgs[@]}") ;;
        floor_screen) args=("${screenArgs[@]}") ;;
        floor_screen_1000) args=("${screenBigArgs[@]}") ;;
    esac
    wine_exec "$work/startup_bench.exe" --idle "$idleSeconds" "${args[@]}" </dev/null >"$raw" 2>"$raw.err" &
    local runner=$! pid p0 p1 p2 p3 p4 p5
    if observe_wait "$raw" shown $((idleSeconds + 90)) && pid=$(observe_pid "${args[1]}") && [ -n "$pid" ]; then
        observe_threads "$pid" >"$work/t0"; p0=$(observe_private "$pid")
        observe_wait "$raw" pointing $((idleSeconds + 30)) && { observe_threads "$pid" >"$work/t1"; p1=$(observe_private "$pid"); }
        observe_wait "$raw" pointed 30 && { observe_threads "$pid" >"$work/t4"; p4=$(observe_private "$pid"); }
        observe_wait "$raw" closing $((idleSeconds + 30)) && { observe_threads "$pid" >"$work/t5"; p5=$(observe_private "$pid"); }
        observe_wait "$raw" hidden 30 && { observe_threads "$pid" >"$work/t2"; p2=$(observe_private "$pid"); }
        observe_wait "$raw" end $((idleSeconds + 30)) && { observe_threads "$pid" >"$work/t3"; p3=$(observe_private "$pid"); }
        local peakShown peakPointed peakEnd
        peakShown=$(tr -d '\r' <"$raw" | awk '$1 == "peak_kib" && $2 == "pointing" { print $3 }')
        peakPointed=$(tr -d '\r' <"$raw" | awk '$1 == "peak_kib" && $2 == "closing" { print $3 }')
        peakEnd=$(tr -d '\r' <"$raw" | awk '$1 == "peak_kib" && $2 == "end" { print $3 }')
        echo "idle $name $round shown $(observe_rate "$work/t0" "$work/t1" "$idleSeconds") $p0 $p1 $peakShown"
        echo "idle $name $round pointed $(observe_rate "$work/t4" "$work/t5" "$idleSeconds") $p4 $p5 $peakPointed"
        echo "idle $name $round hidden $(observe_rate "$work/t2" "$work/t3" "$idleSeconds") $p2 $p3 $peakEnd"
        observe_per_thread "$work/t0" "$work/t1" "$idleSeconds" | sed "s/^/thread $name $round shown /"
        observe_per_thread "$work/t4" "$work/t5" "$idleSeconds" | sed "s/^/thread $name $round pointed /"
        observe_per_thread "$work/t2" "$work/t3" "$idleSeconds" | sed "s/^/thread $name $round hidden /"
    else
        echo "idle: could not follow $name ($(tr -d '\r' <"$raw.err"))" >&2
    fi
    wait "$runner"
}

for round in $(seq 1 "$rounds"); do
    for turn in $(seq 0 $(( ${#programs[@]} - 1 ))); do
        idleRun "${programs[$(( (round - 1 + turn) % ${#programs[@]} ))]}" "$round"
    done
done

[ "$starts" -gt 0 ] || exit 0
startup "$work/startup.txt" "$starts" "${demoArgs[@]}" "${bigArgs[@]}" "${screenArgs[@]}" "${screenBigArgs[@]}" || exit 1
cat "$work/startup.txt"
