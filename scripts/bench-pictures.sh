#!/usr/bin/env bash
# The picture pipeline's benchmark (not a test): start-up to main window painted, median
# and quartiles of RUNS runs (default 9) with the program order rotated run by run, of
# the shell on the demo catalogue, on the demo with each hostile picture as the picture
# of every category and launcher, on the generated 1,000 categories x 24 entries of
# distinct pictures, and of the same-screen floors of both catalogues
# (bench/floor_screen.cpp); then the in-process timings of the start-up to all pictures
# drawn and of a cold sidebar click (bench/InProcessBench.cpp). Prints the figures and
# writes them to build/bench-pictures-latest.txt.
#   QESH_BUILD_DIR    build folder (default build/win64, configured with its preset)
#   QESH_RIG_DIR      an existing Wine rig to use and keep (default: a temporary one)
#   QESH_BENCH_CACHE  where generated catalogues and pictures are kept between runs
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-9}
loadStart=$(cut -d' ' -f1-3 /proc/loadavg)

build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" -j 2 --target qeshshell floor_screen startup_bench inprocess_bench >/dev/null || exit 1

source scripts/bench-common.sh

# The hostile pictures: those of the tests (scripts/make-hostile-pictures.py) and the
# big ones of the generated cache.
hostile="$work/hostile"
mkdir -p "$hostile"
cp tests/fixtures/pictures/slow-16000x4000.png "$hostile/" || exit 1
for extra in tests/fixtures/pictures/hostile/*; do
    [ -f "$extra" ] && cp "$extra" "$hostile/"
done
cp "$cache/huge.bmp" "$hostile/bmp-8000x8000.bmp"
cp "$cache/photo.jpg" "$hostile/photo-6000x4000.jpg"

exe=$build/src/startup/qeshshell.exe
# everywhere NAME FILE: every category's and every launcher's picture is FILE.
everywhere() {
    cp "$2" "$work/$1/icon/" &&
        python3 - "$work/$1/ini" "$(basename "$2")" <<'PY'
import pathlib, re, sys
folder, name = pathlib.Path(sys.argv[1]), sys.argv[2]
for path in folder.glob('*.ini'):
    if path.name.lower() == 'main.ini':
        continue
    lines = path.read_bytes().decode('gbk').split('\r\n')
    if path.name.lower() == 'itemlist.ini':
        lines = [lines[0]] + [l.split('|')[0] + '|' + name if '|' in l else l for l in lines[1:]]
    else:
        lines = [re.sub(r'^([^=]*=[^|]*)\|[^|]*', lambda m: m.group(1) + '|' + name, l) for l in lines]
    path.write_bytes('\r\n'.join(lines).encode('gbk'))
PY
}
stage demo "$exe" && stage big "$exe" generated || exit 1
mkdir -p "$work/floor"
cp "$build/bench/floor_screen.exe" "$work/floor/"
cp "$build/bench/startup_bench.exe" "$work/"

counts="$work/counts.txt"
mapfile -t demoArgs < <(program demo demo)
mapfile -t bigArgs < <(program categories_1000 big)
startup "$counts" 2 "${demoArgs[@]}" "${bigArgs[@]}" || exit 1
mapfile -t screenArgs < <(floorArgs floor_screen demo demo) && [ ${#screenArgs[@]} = 5 ] || exit 1
mapfile -t screenBigArgs < <(floorArgs floor_screen_1000 categories_1000 big) && [ ${#screenBigArgs[@]} = 5 ] || exit 1

list=("${demoArgs[@]}" "${bigArgs[@]}" "${screenArgs[@]}" "${screenBigArgs[@]}")
for file in "$hostile"/*; do
    name=hostile_$(basename "$file" | tr -c 'A-Za-z0-9\n' '_')
    stage "$name" "$exe" && everywhere "$name" "$file" || exit 1
    mapfile -t args < <(program "$name" "$name")
    list+=("${args[@]}")
done

out="$work/startup.txt"
startup "$out" "$runs" "${list[@]}" || exit 1

inproc="$work/inprocess.txt"
QESH_BENCH_CATALOGUE=$(winpath "$work/big") QESH_BENCH_BIG=$(winpath "$cache") \
    wine_exec "$(winpath "$root/$build/bench/inprocess_bench.exe")" --gtest_filter='*Picture*:*Refill*' \
    </dev/null 2>&1 | tr -d '\r' | grep '^\[bench\]' >"$inproc" || { echo "inprocess_bench failed" >&2; exit 1; }

{
    echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $runs runs, load average at the start $loadStart, at the end $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "## start-up to painted (name median q1 q3 min max runs...)"
    grep -v ' shown \| children \| window \| peak_kib ' "$out"
    echo "## in-process ([bench] name median runs min max q1 q3)"
    cat "$inproc"
} | tee build/bench-pictures-latest.txt
