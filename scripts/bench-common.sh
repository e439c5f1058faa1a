# Sourced by the benchmark scripts (bench.sh, bench-pictures.sh) once their programs are
# built, from the repository's root: the generated catalogue and pictures ($cache), a work
# folder ($work, removed on exit) with a Wine rig, and the staging of the programs timed.
#   QESH_RIG_DIR      an existing Wine rig to use and keep (default: a temporary one)
#   QESH_BENCH_CACHE  where generated catalogues and pictures are kept between runs
#                     (default /tmp/qesh-bench-cache); they depend only on the generator

# Generated catalogue and pictures, kept by the generator's contents.
cache=${QESH_BENCH_CACHE:-/tmp/qesh-bench-cache}/$(sha1sum bench/make_catalogue.py | cut -c1-12)
if [ ! -f "$cache/ready" ]; then
    echo "generating the catalogue and pictures in $cache (a few minutes, once)"
    rm -rf "$cache" && mkdir -p "$cache" || exit 1
    python3 bench/make_catalogue.py catalogue "$cache/big" 1000 || exit 1
    python3 bench/make_catalogue.py bmp "$cache/huge.bmp" 8000 8000 || exit 1
    python3 bench/make_catalogue.py jpeg "$cache/photo.jpg" 6000 4000 || exit 1
    touch "$cache/ready"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qesh-$(basename "$0" .sh).XXXXXX")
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

# stage NAME EXE [generated]: the demo catalogue, or the generated one (its icons linked,
# not copied), with EXE.
stage() {
    ./scripts/stage.sh "$work/$1" "$2" >/dev/null || return 1
    if [ "${3:-}" = generated ]; then
        rm -f "$work/$1"/ini/ItemList.ini "$work/$1"/ini/run*.ini && rm -rf "$work/$1/icon" &&
            cp "$cache"/big/ini/*.ini "$work/$1/ini/" && ln -s "$cache/big/icon" "$work/$1/icon"
    fi
}

winpath() { _wine_env_winpath "$1"; }
# Runs startup_bench (copied to $work); its output, without carriage returns, goes to $1.
startup() {
    local out=$1
    shift
    wine_exec "$work/startup_bench.exe" "$@" </dev/null >"$out.raw" 2>"$out.err" || { cat "$out.err" >&2; return 1; }
    tr -d '\r' <"$out.raw" >"$out"
}
# program NAME STAGE: startup_bench's arguments for the shell staged in STAGE.
program() { printf '%s\n' "$1" "$(winpath "$work/$2/qeshshell.exe")" "$(winpath "$work/$2")" QeshMainWindow -; }
# floorArgs NAME PROGRAM STAGE: the same-screen floor on STAGE with PROGRAM's window counts,
# read from $counts (startup_bench's output on PROGRAM).
floorArgs() {
    local main visible loading
    read -r main visible < <(awk -v n="$2" '$1 == n && $2 == "children" { print $3, $4 }' "$counts")
    loading=$(awk -v n="$2" '$1 == n && $2 == "window" && $3 == "QeshLoadingWindow" { print $5 }' "$counts")
    [ -n "$main" ] && [ -n "$loading" ] || { echo "could not count the windows of $2:" >&2; cat "$counts" >&2; return 1; }
    printf '%s\n' "$1" "$(winpath "$work/floor/floor_screen.exe")" "$(winpath "$work/$3")" QeshFloorScreen \
        "$loading $main $visible"
}
