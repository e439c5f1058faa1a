#!/usr/bin/env bash
# The picture pipeline's benchmark (not a test): start-up to main window painted, median
# and quartiles of RUNS runs (default 9) with the program order rotated run by run, of
# the shell on the demo catalogue, on the demo with each hostile picture as the picture
# of every category and launcher, on the generated 1,000 categories x 24 entries of
# distinct pictures, and of the same-screen floors of both catalogues
# (bench/floor_screen.cpp); then the in-process timings of the start-up to all pictures
# drawn and of a cold sidebar click (bench/InProcessBench.cpp). Prints the figures and
# writes them to bench/pictures-latest.txt; bench/RESULTS.md quotes them.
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

cache=${QESH_BENCH_CACHE:-/tmp/qesh-bench-cache}/$(sha1sum bench/make_catalogue.py | cut -c1-12)
if [ ! -f "$cache/ready" ]; then
    echo "generating the catalogue and pictures in $cache (a few minutes, once)"
    rm -rf "$cache" && mkdir -p "$cache" || exit 1
    python3 bench/make_catalogue.py catalogue "$cache/big" 1000 || exit 1
    python3 bench/make_catalogue.py bmp "$cache/huge.bmp" 8000 8000 || exit 1
    python3 bench/make_catalogue.py jpeg "$cache/photo.jpg" 6000 4000 || exit 1
    touch "$cache/ready"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qesh-bench-pictures.XXXXXX")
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

# The hostile pictures: those of the tests, and an icon of 65,535 entries that all
# point at one damaged image (every entry a decoder could try).
hostile="$work/hostile"
mkdir -p "$hostile"
cp tests/fixtures/pictures/slow-16000x4000.png "$hostile/" || exit 1
python3 - "$hostile/entries-65535.ico" <<'PY'
import struct, sys
count = 65535
image = b'\x28\x00\x00\x00' + b'\xff' * 36  # a DIB header that claims nothing sound
directory = b''.join(struct.pack('<BBBBHHII', 32, 32, 0, 0, 1, 32, len(image), 6 + 16 * count)
                     for _ in range(count))
open(sys.argv[1], 'wb').write(struct.pack('<HHH', 0, 1, count) + directory + image)
PY
for extra in tests/fixtures/pictures/hostile/*; do
    [ -f "$extra" ] && cp "$extra" "$hostile/"
done
cp "$cache/huge.bmp" "$hostile/bmp-8000x8000.bmp"
cp "$cache/photo.jpg" "$hostile/photo-6000x4000.jpg"

exe=$build/src/startup/qeshshell.exe
stage() {
    ./scripts/stage.sh "$work/$1" "$exe" >/dev/null || return 1
    if [ "${2:-}" = generated ]; then
        rm -f "$work/$1"/ini/ItemList.ini "$work/$1"/ini/run*.ini && rm -rf "$work/$1/icon" &&
            cp "$cache"/big/ini/*.ini "$work/$1/ini/" && ln -s "$cache/big/icon" "$work/$1/icon"
    fi
}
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
stage demo && stage big generated || exit 1
mkdir -p "$work/floor"
cp "$build/bench/floor_screen.exe" "$work/floor/"
cp "$build/bench/startup_bench.exe" "$work/"

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
startup() {
    local out=$1
    shift
    wine_exec "$work/startup_bench.exe" "$@" </dev/null >"$out.raw" 2>"$out.err" || { cat "$out.err" >&2; return 1; }
    tr -d '\r' <"$out.raw" >"$out"
}
program() { printf '%s\n' "$1" "$(winpath "$work/$2/qeshshell.exe")" "$(winpath "$work/$2")" QeshMainWindow -; }

counts="$work/counts.txt"
mapfile -t demoArgs < <(program demo demo)
mapfile -t bigArgs < <(program categories_1000 big)
startup "$counts" 2 "${demoArgs[@]}" "${bigArgs[@]}" || exit 1
floorArgs() {  # NAME PROGRAM STAGE
    local main visible loading
    read -r main visible < <(awk -v n="$2" '$1 == n && $2 == "children" { print $3, $4 }' "$counts")
    loading=$(awk -v n="$2" '$1 == n && $2 == "window" && $3 == "QeshLoadingWindow" { print $5 }' "$counts")
    [ -n "$main" ] && [ -n "$loading" ] || { echo "could not count the windows of $2" >&2; return 1; }
    printf '%s\n' "$1" "$(winpath "$work/floor/floor_screen.exe")" "$(winpath "$work/$3")" QeshFloorScreen \
        "$loading $main $visible"
}
mapfile -t screenArgs < <(floorArgs floor_screen demo demo) && [ ${#screenArgs[@]} = 5 ] || exit 1
mapfile -t screenBigArgs < <(floorArgs floor_screen_1000 categories_1000 big) && [ ${#screenBigArgs[@]} = 5 ] || exit 1

list=("${demoArgs[@]}" "${bigArgs[@]}" "${screenArgs[@]}" "${screenBigArgs[@]}")
for file in "$hostile"/*; do
    name=hostile_$(basename "$file" | tr -c 'A-Za-z0-9\n' '_')
    stage "$name" && everywhere "$name" "$file" || exit 1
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
} | tee bench/pictures-latest.txt
