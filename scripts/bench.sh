#!/usr/bin/env bash
# Start-up benchmark: process start to main window visible, median of RUNS alternating
# runs (default 10) of the shell on the demo catalogue and of the bare-window floor, in one
# private Wine rig. Writes bench/RESULTS.md.
#   QESH_BUILD_DIR  build folder (default build/win64, configured with its preset)
#   QESH_RIG_DIR    an existing Wine rig to use and keep (default: a temporary one)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-10}

build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" --target qeshshell floor_bare startup_bench inprocess_bench >/dev/null || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/qesh-bench.XXXXXX")
if [ -n "${QESH_RIG_DIR:-}" ]; then
    source scripts/wine-env.sh
    trap 'rm -rf "$work"' EXIT
else
    QESH_RIG_DIR="$work/rig"
    export QESH_RIG_DIR
    source scripts/wine-env.sh
    trap 'wine_env_teardown 1; rm -rf "$work"' EXIT
fi
wine_env_require || exit 1

./scripts/stage.sh "$work/demo" "$build/src/startup/qeshshell.exe" || exit 1
# The demo program and icons with 1,000 categories of 24 pictured entries each.
./scripts/stage.sh "$work/big" "$build/src/startup/qeshshell.exe" || exit 1
python3 - "$work/big/ini" <<'PY' || exit 1
import pathlib, sys
ini = pathlib.Path(sys.argv[1])
icons = sorted(p.name for p in (ini.parent / 'icon').iterdir())
def write(name, lines):
    (ini / name).write_bytes('\r\n'.join(lines).encode('gbk'))
write('ItemList.ini', ['1000'] + [f'类别{k}|{icons[k % len(icons)]}' for k in range(1, 1001)])
for k in range(1, 1001):
    write(f'run{k}.ini', [f'{i}=程序{k}-{i}|{icons[(k + i) % len(icons)]}||C:\\Windows\\notepad.exe||说明{i}'
                          for i in range(1, 25)])
PY
mkdir -p "$work/floor"
cp "$build/bench/floor_bare.exe" "$work/floor/"
cp "$build/bench/startup_bench.exe" "$work/"

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
out="$work/startup.txt"
wine_exec "$work/startup_bench.exe" "$runs" \
    demo "$(winpath "$work/demo/qeshshell.exe")" "$(winpath "$work/demo")" QeshMainWindow \
    categories_1000 "$(winpath "$work/big/qeshshell.exe")" "$(winpath "$work/big")" QeshMainWindow \
    floor_bare "$(winpath "$work/floor/floor_bare.exe")" "$(winpath "$work/floor")" QeshFloorBare \
    </dev/null >"$out" 2>"$work/startup.err" || { cat "$work/startup.err" >&2; exit 1; }
tr -d '\r' <"$out" >"$out.unix"
cat "$out.unix"
inproc="$work/inprocess.txt"
wine_exec "$(winpath "$root/$build/bench/inprocess_bench.exe")" </dev/null 2>&1 | tr -d '\r' | grep '^\[bench\]' >"$inproc" ||
    { echo "inprocess_bench failed" >&2; exit 1; }
cat "$inproc"

median() { awk -v n="$1" '$1 == n { print $2 }' "$out.unix"; }
demo=$(median demo)
floor=$(median floor_bare)
big=$(median categories_1000)
ratio=$(awk -v a="$demo" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
ratioLessPauses=$(awk -v a="$demo" -v b="$floor" 'BEGIN { printf "%.2f", (a - 60) / b }')
added=$(awk -v a="$big" -v b="$demo" 'BEGIN { printf "%.1f", a - b }')
row() { awk -v n="$1" '$1 == n { printf "| %s | %s | %s | %s |", $1, $2, $3, $4; for (i = 5; i <= NF; ++i) printf " %s", $i; print " |" }' "$out.unix"; }

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
{
    echo "# Benchmark results"
    echo
    echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo
    echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr), $(wine_exec --version 2>/dev/null | tr -d '\r'), Xvfb."
    echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "## Start-up: process start to main window visible (ms)"
    echo
    echo "$runs alternating runs each after one unmeasured start, same Wine prefix."
    echo
    echo "| program | median | min | max | runs |"
    echo "|---|---|---|---|---|"
    row demo
    row categories_1000
    row floor_bare
    echo
    echo "- demo / bare-window floor: **$ratio**; (demo - 60 ms of pauses) / bare-window floor: **$ratioLessPauses**."
    echo "- 1,000 categories add **$added ms** to the demo start-up (goal: at most 100 ms)."
    echo
    echo "## In-process (ms, median, QueryPerformanceCounter)"
    echo
    echo "| measure | median | runs | goal |"
    echo "|---|---|---|---|"
    awk '{ goal = "-"; if ($2 == "loadlist_24_pictures") goal = "2"; if ($2 == "clock_tick") goal = "0.2";
           printf "| %s | %s | %s | %s |\n", $2, $3, $4, goal }' "$inproc"
    echo
    echo "## Programs"
    echo
    echo "- \`demo\`: \`qeshshell.exe\` on the demo catalogue (its start-up sequence includes 60 ms of prescribed pauses)."
    echo "- \`categories_1000\`: the demo program and icons with 1,000 categories x 24 pictured entries."
    echo "- \`floor_bare\`: \`bench/floor_bare.cpp\`, a bare window of the main window's size, style and menu bar."
    echo "- Not measured yet: the same-screen floor, loadlb for 10/100/1,000 categories, peak working sets."
} >bench/RESULTS.md
echo "Wrote bench/RESULTS.md"
