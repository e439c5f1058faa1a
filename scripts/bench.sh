#!/usr/bin/env bash
# The benchmark (not a test): start-up to main window painted, median and quartiles of
# RUNS runs (default 15) with the program order rotated run by run, of the shell on the
# demo catalogue, on a generated catalogue of 1,000 categories x 24 entries with a
# picture of its own for every category and entry, on the demo with an 8000 x 8000
# bitmap and with a 6000 x 4000 photo as category 1's picture, and of two floors: a bare
# window, and the same screen made with only the platform calls it needs
# (bench/floor_screen.cpp) on the demo and on the 1,000 categories. Then the hot key
# from outside, child-window counts, peak working sets, idle wake-ups and memory, the
# i686 build, and the in-process timings (bench/InProcessBench.cpp). Writes
# bench/RESULTS.md.
#   QESH_BUILD_DIR    build folder (default build/win64, configured with its preset)
#   QESH_BUILD32_DIR  i686 build folder (default build/win32, configured with its preset,
#                     when QESH_BUILD_DIR is the default; "none" for no i686 build)
#   QESH_RIG_DIR      an existing Wine rig to use and keep (default: a temporary one)
#   QESH_BUILD_JOBS   parallel build jobs (default: the number of CPUs)
#   QESH_BENCH_BEFORE an earlier qeshshell.exe (x86_64) to run beside this one on the same
#                     catalogues, for a before-and-after table; QESH_BENCH_BEFORE_NAME
#                     says what it is
#   QESH_BENCH_BEFORE_BIG=1  also run the earlier build on the 1,000 categories and the two
#                     big pictures (it decodes every category picture at start: on a
#                     loaded machine beyond the 60 s a start may take)
#   QESH_BENCH_INPROCESS a file of "[bench]" lines of an earlier run of the in-process
#                     timings, used instead of running them again
#   QESH_BENCH_CACHE  where generated catalogues and pictures are kept between runs
#                     (default /tmp/qesh-bench-cache); they depend only on the generator
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-15}
jobs=${QESH_BUILD_JOBS:-$(nproc)}
started=$(date +%s)
loadStart=$(cut -d' ' -f1-3 /proc/loadavg)

build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target qeshshell floor_bare floor_screen startup_bench inprocess_bench \
    >/dev/null || exit 1

build32=${QESH_BUILD32_DIR:-}
if [ -z "$build32" ] && [ "$build" = build/win64 ]; then
    build32=build/win32
    cmake --preset win32 >/dev/null || exit 1
fi
[ "$build32" != none ] || build32=""
if [ -n "$build32" ]; then
    cmake --build "$build32" -j "$jobs" --target qeshshell >/dev/null || exit 1
fi

source scripts/bench-common.sh

exe=$build/src/startup/qeshshell.exe
# withPicture NAME FILE: category 1's picture replaced by FILE.
withPicture() {
    cp "$2" "$work/$1/icon/" &&
        python3 - "$work/$1/ini/ItemList.ini" "$(basename "$2")" <<'PY'
import pathlib, sys
path = pathlib.Path(sys.argv[1])
lines = path.read_bytes().decode('gbk').split('\r\n')
caption = lines[1].split('|')[0]
lines[1] = f'{caption}|{sys.argv[2]}'
path.write_bytes('\r\n'.join(lines).encode('gbk'))
PY
}
stage demo "$exe" && stage big "$exe" generated || exit 1
stage bmp "$exe" && withPicture bmp "$cache/huge.bmp" || exit 1
stage jpeg "$exe" && withPicture jpeg "$cache/photo.jpg" || exit 1
before=${QESH_BENCH_BEFORE:-}
if [ -n "$before" ]; then
    [ -f "$before" ] || { echo "QESH_BENCH_BEFORE: no such file: $before" >&2; exit 1; }
    stage demo_before "$before" && stage big_before "$before" generated || exit 1
    stage bmp_before "$before" && withPicture bmp_before "$cache/huge.bmp" || exit 1
    stage jpeg_before "$before" && withPicture jpeg_before "$cache/photo.jpg" || exit 1
fi
mkdir -p "$work/floor"
cp "$build/bench/floor_bare.exe" "$build/bench/floor_screen.exe" "$work/floor/"
cp "$build/bench/startup_bench.exe" "$work/"

# The in-process timings first, on a quiet display: programs just ended leave the window
# and display servers busy for a while.
inproc="$work/inprocess.txt"
if [ -n "${QESH_BENCH_INPROCESS:-}" ]; then
    grep '^\[bench\]' "$QESH_BENCH_INPROCESS" >"$inproc" || exit 1
else
QESH_BENCH_CATALOGUE=$(winpath "$work/big") QESH_BENCH_BIG=$(winpath "$cache") wine_exec "$(winpath "$root/$build/bench/inprocess_bench.exe")" \
    </dev/null 2>&1 | tr -d '\r' | grep '^\[bench\]' >"$inproc" || { echo "inprocess_bench failed" >&2; exit 1; }
fi
cat "$inproc"

# Count the program's windows on both catalogues, so the same-screen floor makes as many.
counts="$work/counts.txt"
mapfile -t demoArgs < <(program demo demo)
mapfile -t bigArgs < <(program categories_1000 big)
startup "$counts" 2 "${demoArgs[@]}" "${bigArgs[@]}" || exit 1
mapfile -t screenArgs < <(floorArgs floor_screen demo demo) && [ ${#screenArgs[@]} = 5 ] || exit 1
mapfile -t screenBigArgs < <(floorArgs floor_screen_1000 categories_1000 big) && [ ${#screenBigArgs[@]} = 5 ] || exit 1

# Can this machine run the i686 build? Wine runs 32-bit programs only through its 32-bit
# loader, and that needs a kernel that executes 32-bit Linux programs.
run32="no"
if [ -n "$build32" ] && [ -f "$build32/src/startup/qeshshell.exe" ]; then
    stage demo32 "$build32/src/startup/qeshshell.exe" || exit 1
    mapfile -t demo32Args < <(program demo_i686 demo32)
    if startup "$work/probe32.txt" 1 "${demo32Args[@]}" 2>"$work/probe32.log"; then
        run32="yes"
    else
        run32="no: $(tr -d '\r' <"$work/probe32.txt.err" | head -c 300)"
    fi
fi
elf32=$(mktemp "$work/elf32.XXXXXX")
# The smallest 32-bit Linux program (it exits with code 42): can the kernel execute it?
python3 - "$elf32" <<'PY'
import struct, sys
code = bytes([0xb8, 1, 0, 0, 0, 0xbb, 42, 0, 0, 0, 0xcd, 0x80])
base, entry = 0x08048000, 0x08048000 + 52 + 32
header = b'\x7fELF' + bytes([1, 1, 1, 0]) + bytes(8) + struct.pack('<HHIIIIIHHHHHH', 2, 3, 1, entry, 52, 0, 0, 52, 32, 1, 0, 0, 0)
size = 52 + 32 + len(code)
open(sys.argv[1], 'wb').write(header + struct.pack('<IIIIIIII', 1, 0, base, base, size, size, 5, 0x1000) + code)
PY
chmod +x "$elf32"
elf32Result=$("$elf32" 2>&1; echo "exit code $?")
elf32Result=$(printf '%s' "$elf32Result" | tr '\n' ' ' | sed 's/^.*: //')

out="$work/startup.txt"
list=("${demoArgs[@]}" "${bigArgs[@]}")
list+=($(program demo_bmp8000 bmp) $(program demo_jpeg6000 jpeg))
if [ -n "$before" ]; then
    list+=($(program demo_before demo_before))
    [ "${QESH_BENCH_BEFORE_BIG:-0}" != 1 ] || list+=($(program demo_bmp8000_before bmp_before)
                                                      $(program demo_jpeg6000_before jpeg_before))
    [ "${QESH_BENCH_BEFORE_BIG:-0}" != 1 ] || list+=($(program categories_1000_before big_before))
fi
[ "$run32" = yes ] && list+=("${demo32Args[@]}")
list+=(floor_bare "$(winpath "$work/floor/floor_bare.exe")" "$(winpath "$work/floor")" QeshFloorBare -)
list+=("${screenArgs[@]}" "${screenBigArgs[@]}")
startup "$out" "$runs" "${list[@]}" || exit 1
cat "$out"

# The hot key from outside: the program and the floor, closed to the tray and brought back.
hotkey="$work/hotkey.txt"
startup "$hotkey" --hotkey 20 "${demoArgs[@]}" "${screenArgs[@]}" || exit 1
cat "$hotkey"

# A save's commit (its journal removed) to the running shell's grid repainted with the new
# lists: the shell's quiet time is part of it.
follow="$work/follow.txt"
startup "$follow" --follow 15 "${demoArgs[@]}" "${bigArgs[@]}" || exit 1
cat "$follow"

# Idle: the program on the demo, painted, then a minute shown and a minute hidden (closed
# to the tray). Wake-ups are the context switches of all the Wine process's threads (each
# is a return from waiting), memory its private bytes as the kernel counts them.
idle="$work/idle.txt"
: >"$idle"
idleSeconds=60
wine_exec "$work/startup_bench.exe" --idle "$idleSeconds" "${demoArgs[@]}" </dev/null >"$work/idle.raw" 2>"$work/idle.err" &
idleRunner=$!
# The Linux process of the program: its command line starts with its Windows path.
programPath=$(winpath "$work/demo/qeshshell.exe")
linuxPid() {
    local f
    for f in /proc/[0-9]*/cmdline; do
        [ "$(tr '\0' '\n' <"$f" 2>/dev/null | head -1)" = "$programPath" ] && { f=${f#/proc/}; echo "${f%/cmdline}"; return; }
    done
}
waitPhase() { local i; for i in $(seq 1 $(( (idleSeconds + 60) * 10 ))); do grep -q "phase $1" "$work/idle.raw" && return 0; sleep 0.1; done; return 1; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'; }
privateKib() { awk '/^Private_(Clean|Dirty)/ { s += $2 } END { print s + 0 }' "/proc/$1/smaps_rollup"; }
if waitPhase shown && pid=$(linuxPid) && [ -n "$pid" ]; then
    s0=$(switches "$pid"); p0=$(privateKib "$pid")
    waitPhase closing && { s1=$(switches "$pid"); p1=$(privateKib "$pid"); }
    # The close and the 2 s after it are not counted.
    waitPhase hidden && { s2=$(switches "$pid"); p2=$(privateKib "$pid"); }
    waitPhase end && { s3=$(switches "$pid"); p3=$(privateKib "$pid"); }
    echo "idle shown $(( (s1 - s0) * 60 / idleSeconds )) $p0 $p1" >>"$idle"
    echo "idle hidden $(( (s3 - s2) * 60 / idleSeconds )) $p2 $p3" >>"$idle"
else
    echo "idle: could not follow the program ($(cat "$work/idle.err"))" >&2
fi
wait "$idleRunner"
cat "$idle"

# ---- RESULTS.md ----------------------------------------------------------------------
# startup_bench lines: "NAME median q1 q3 min max runs...", "NAME KEY values...".
median() { awk -v n="$1" '$1 == n && $2 ~ /^[0-9]/ { print $2 }' "$out"; }
value() { awk -v n="$1" -v k="$2" -v f="$3" '$1 == n && $2 == k { print $f }' "$out"; }
windowValue() { awk -v n="$1" -v c="$2" -v f="$3" '$1 == n && $2 == "window" && $3 == c { print $f }' "$out"; }
inproc() { awk -v n="$1" -v f="${2:-3}" '$2 == n { print $f }' "$inproc"; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { if (v == "") print "not measured"; else print (v <= g ? "**met**" : "**not met**") }'; }

row() { awk -v n="$1" '$1 == n && $2 ~ /^[0-9]/ { printf "| %s | %s | %s–%s | %s | %s |", $1, $2, $3, $4, $5, $6; for (i = 7; i <= NF; ++i) printf " %s", $i; print " |" }' "$out"; }
keyedRow() { awk -v n="$1" -v k="$2" '$1 == n && $2 == k { printf "| %s | %s | %s–%s | %s | %s |", $1, $3, $4, $5, $6, $7; for (i = 8; i <= NF; ++i) printf " %s", $i; print " |" }' "$3"; }
windowsRow() {
    local name=$1 loadingClass=$2 all visible loading others
    all=$(value "$name" children 3)
    visible=$(value "$name" children 4)
    loading=$(windowValue "$name" "$loadingClass" 5)
    others=$(awk -v n="$name" -v c="$loadingClass" '$1 == n && $2 == "window" && $3 != c { printf "%s%s x%s", sep, $3, $4; sep = ", " }' "$out")
    echo "| $name | $all | $visible | ${loading:--} | ${others:--} |"
}
peakRow() { awk -v n="$1" '$1 == n && $2 == "peak_kib" { printf "| %s | %s | %s | %s |\n", $1, $3, $4, $5 }' "$out"; }

demo=$(median demo)
big=$(median categories_1000)
bmp=$(median demo_bmp8000)
jpeg=$(median demo_jpeg6000)
bare=$(median floor_bare)
screen=$(median floor_screen)
screenBig=$(median floor_screen_1000)
demoOverScreen=$(calc %.2f "$demo / $screen")
added=$(calc %.1f "$big - $demo")
floorAdded=$(calc %.1f "$screenBig - $screen")
bmpAdded=$(calc %.1f "$bmp - $demo")
jpegAdded=$(calc %.1f "$jpeg - $demo")
hotIn=$(inproc hotkey_to_painted)
hotOut=$(awk '$1 == "demo" && $2 == "hotkey" { print $3 }' "$hotkey")
hotFloor=$(awk '$1 == "floor_screen" && $2 == "hotkey" { print $3 }' "$hotkey")
warm=$(inproc sidebar_click_warm_generated_to_painted)
cold=$(inproc sidebar_click_cold_to_painted)
loadImage=$(inproc loadimage_generated_icon)
refillFloor=$(inproc refill_floor_24_windows)
coldFloor=$([ -n "$loadImage" ] && [ -n "$refillFloor" ] && calc %.1f "$refillFloor + 24 * $loadImage")
hotFloorIn=$(inproc hotkey_floor)

if [ -n "$build32" ] && [ -f "$build32/src/startup/qeshshell.exe" ]; then
    bytes=$(stat -c %s "$build32/src/startup/qeshshell.exe")
    type32=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build32/CMakeCache.txt")
    sizeLine="- i686 \`qeshshell.exe\` (\`$build32\`, ${type32:-unknown} build): **$bytes bytes** ($(calc %.1f "$bytes / 1024") KiB)."
    if command -v i686-w64-mingw32-strip >/dev/null &&
        i686-w64-mingw32-strip -o "$work/qeshshell-stripped.exe" "$build32/src/startup/qeshshell.exe"; then
        stripped=$(stat -c %s "$work/qeshshell-stripped.exe")
        sizeLine="$sizeLine Stripped: $stripped bytes ($(calc %.1f "$stripped / 1024") KiB)."
    fi
    sizeLine="$sizeLine x86_64 \`qeshshell.exe\` (\`$build\`): $(stat -c %s "$exe") bytes."
else
    sizeLine="- i686 \`qeshshell.exe\`: not built (set QESH_BUILD32_DIR to an i686 build folder)."
fi

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
{
    echo "# Benchmark results"
    echo
    echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') in $(( $(date +%s) - started )) s."
    echo
    echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr), $(wine_exec --version 2>/dev/null | tr -d '\r'), Xvfb."
    echo "Load average (1, 5, 15 min) at the start: $loadStart; at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo "Under Wine on a shared virtual machine single runs are noisy, more so when the load average"
    echo "above is high; the medians and quartiles are the figures to read."
    echo
    echo "## Goals, each against its floor in the same run"
    echo
    echo "| goal | measured (median) | floor | limit | verdict |"
    echo "|---|---|---|---|---|"
    echo "| start-up, demo, to painted | $demo ms = **$demoOverScreen x** the same-screen floor | $screen ms | 1.10 x | $(verdict "$demoOverScreen" 1.10) |"
    echo "| 1,000 categories x 24 entries, every picture distinct: added to the demo's start-up | **$added ms** | the floor adds $floorAdded ms | 100 ms | $(verdict "$added" 100) |"
    echo "| sidebar click to grid painted, warm | **$warm ms** | 24 plain windows repainted: ${refillFloor:-?} ms | 5 ms | $(verdict "$warm" 5) |"
    echo "| sidebar click to grid painted, cold (24 pictures never decoded) | **$cold ms** | that + 24 platform icon loads: ${coldFloor:-?} ms | 25 ms | $(verdict "$cold" 25) |"
    echo "| hot key to painted, in-process | **$hotIn ms** | a plain window of 49 children: ${hotFloorIn:-?} ms | 30 ms | $(verdict "$hotIn" 30) |"
    echo "| hot key to painted, from outside (real keys) | **$hotOut ms** | $hotFloor ms | 30 ms | $(verdict "$hotOut" 30) |"
    echo "| 8000 x 8000 bitmap as category 1's picture: added to start-up | **$bmpAdded ms** | - | 150 ms | $(verdict "$bmpAdded" 150) |"
    echo "| 6000 x 4000 JPEG photo as category 1's picture: added to start-up | **$jpegAdded ms** | - | 150 ms | $(verdict "$jpegAdded" 150) |"
    echo
    echo "## Start-up: process start to main window painted (ms)"
    echo
    echo "$runs runs each after one unmeasured start, same Wine prefix, the order of the programs rotated"
    echo "by one each run. The window counts once it is shown and it and each of its visible child windows"
    echo "have nothing left to paint. The program's pauses (10 ms pumping messages, 50 ms asleep) are"
    echo "included, and the same-screen floor makes the same pauses."
    echo
    echo "| program | median | quartiles | min | max | runs |"
    echo "|---|---|---|---|---|---|"
    for name in demo categories_1000 demo_bmp8000 demo_jpeg6000 floor_bare floor_screen floor_screen_1000; do row "$name"; done
    echo
    echo "- demo / bare-window floor: $(calc %.2f "$demo / $bare"); demo / same-screen floor: **$demoOverScreen**."
    echo "- 1,000 categories / their same-screen floor: $(calc %.2f "$big / $screenBig")."
    if [ -n "$before" ]; then
        echo
        echo "Before and after, in the same runs: \`${QESH_BENCH_BEFORE_NAME:-an earlier build}\` (before) and this build (after)."
        echo
        echo "| program | median | quartiles | min | max | runs |"
        echo "|---|---|---|---|---|---|"
        for name in demo_before demo categories_1000_before categories_1000 demo_bmp8000_before demo_bmp8000 \
            demo_jpeg6000_before demo_jpeg6000; do row "$name"; done
        echo
        demoBefore=$(median demo_before)
        bigBefore=$(median categories_1000_before)
        echo "- Demo: $demoBefore -> $demo ms; demo / same-screen floor $(calc %.2f "$demoBefore / $screen") -> $demoOverScreen."
        if [ -n "$bigBefore" ]; then
            echo "- 1,000 categories add $(calc %.1f "$bigBefore - $demoBefore") -> $added ms."
        else
            echo "- The earlier build on the 1,000 categories is not in these runs: it decodes every category"
            echo "  picture at start, and in a trial run on this loaded machine it had not painted its window"
            echo "  after 60 s (QESH_BENCH_BEFORE_BIG=1 includes it)."
        fi
        [ -z "$(median demo_bmp8000_before)" ] ||
            echo "- The 8000 x 8000 bitmap adds $(calc %.1f "$(median demo_bmp8000_before) - $demoBefore") -> $bmpAdded ms; the 6000 x 4000 photo $(calc %.1f "$(median demo_jpeg6000_before) - $demoBefore") -> $jpegAdded ms."
    fi
    echo
    echo "To the moment the window is shown (has WS_VISIBLE), before it is painted:"
    echo
    echo "| program | median | quartiles | min | max | runs |"
    echo "|---|---|---|---|---|---|"
    for name in demo categories_1000 floor_bare floor_screen floor_screen_1000; do keyedRow "$name" shown "$out"; done
    echo
    echo "## The i686 build"
    echo
    echo "$sizeLine"
    echo "- Run here: $run32."
    echo "- Why: this machine's kernel does not execute 32-bit Linux programs (the smallest 32-bit ELF"
    echo "  program gives: $elf32Result), and Wine 8 runs 32-bit Windows programs only"
    echo "  through its 32-bit loader, itself a 32-bit Linux program. So only the x86_64 build is timed"
    echo "  here; the i686 one is built from the same sources and differs in pointer size and"
    echo "  optimisation for size."
    echo
    echo "## Hot key from outside (ms)"
    echo
    echo "Ctrl+Shift+X sent as real input (SendInput inside the Wine prefix) to the program closed to the"
    echo "tray, until its window is shown and painted; 5 per start, the two programs taking turns."
    echo
    echo "| program | median | quartiles | min | max | runs |"
    echo "|---|---|---|---|---|---|"
    keyedRow demo hotkey "$hotkey"
    keyedRow floor_screen hotkey "$hotkey"
    echo
    echo "## A save on disk to the running shell's grid repainted (ms)"
    echo
    echo "A save's journal written into ini, run1.ini written with its first launcher renamed, the"
    echo "journal removed (the commit): from that removal until the launcher with the new caption shows"
    echo "and the window has nothing left to paint. The shell's quiet time (150 ms) is part of it. Goal"
    echo "on the demo: 300 ms."
    echo
    echo "| program | median | quartiles | min | max | runs |"
    echo "|---|---|---|---|---|---|"
    keyedRow demo follow "$follow"
    keyedRow categories_1000 follow "$follow"
    echo
    echo "## Idle"
    echo
    echo "The program on the demo catalogue: wake-ups per minute (context switches of all its threads"
    echo "as the kernel counts them) and private memory (KiB, Private_Clean + Private_Dirty of"
    echo "/proc/PID/smaps_rollup) at the start and the end of each minute."
    echo
    echo "| state | wake-ups per minute | private KiB at the start | at the end |"
    echo "|---|---|---|---|"
    awk '$1 == "idle" { printf "| %s | %s | %s | %s |\n", $2, $3, $4, $5 }' "$idle"
    echo
    echo "## Windows"
    echo
    echo "Child windows (all descendants) of the main window when it is painted, and of the loading"
    echo "window; other top-level windows of the process during start-up."
    echo
    echo "| program | main window children | of them visible | loading window children | other top-level windows |"
    echo "|---|---|---|---|---|"
    for name in demo categories_1000; do windowsRow "$name" QeshLoadingWindow; done
    for name in floor_screen floor_screen_1000; do windowsRow "$name" QeshFloorLoading; done
    echo
    echo "## Memory"
    echo
    echo "Peak working set (KiB, \`PeakWorkingSetSize\` as Wine reports it, after the window is painted and 300 ms later):"
    echo
    echo "| program | median | min | max |"
    echo "|---|---|---|---|"
    for name in demo categories_1000 demo_bmp8000 demo_jpeg6000 floor_bare floor_screen floor_screen_1000; do peakRow "$name"; done
    echo
    echo "## In-process (ms, QueryPerformanceCounter)"
    echo
    echo "| measure | median | quartiles | min | max | runs |"
    echo "|---|---|---|---|---|---|"
    awk '{ printf "| %s | %s | %s–%s | %s | %s | %s |\n", $2, $3, $7, $8, $5, $6, $4 }' "$inproc"
    echo
    echo "- Interactions are timed from the user's action to the window painted: \`hotkey_to_painted\` (WM_HOTKEY"
    echo "  to the hidden window), \`sidebar_click_*\` (a press and release on a sidebar row), \`skin_switch_to_painted\`"
    echo "  (the skin list's choice handler), \`panel_toggle_to_painted\` (the panel button), and"
    echo "  \`search_to_process_created\` (the search button to the browser's process made, suspended and ended at"
    echo "  once so it opens nothing)."
    echo "- \`sidebar_click_cold_to_painted\`: each run a category never shown before, on the generated catalogue"
    echo "  (24 icon files never read before); \`sidebar_click_warm_generated_to_painted\`: two visited ones alternating."
    echo "- \`loadimage_generated_icon\`: the platform's own icon loader (LoadImageW from the file, at the grid's size),"
    echo "  the floor's way; \`picture_load_generated_icon\`: ours, on the same kind of files."
    echo "- \`refill_floor_24_windows\`, \`hotkey_floor\`: the floors of the refill and the hot key, a window of the"
    echo "  main window's size and style with 49 plain children (24 of them shown cells), of a class that paints"
    echo "  a fill, a line of text and a blended 32 x 32 picture: 24 captions set and the cells painted; the hidden"
    echo "  window shown, brought forward and painted."
    echo
    echo "## Programs"
    echo
    echo "- \`demo\`: \`qeshshell.exe\` on the demo catalogue (4 categories, 19 icons)."
    echo "- \`categories_1000\`: the demo program on a generated catalogue (\`bench/make_catalogue.py\`): 1,000 categories"
    echo "  x 24 entries, 25,000 icon files, each with pixels of its own. Icons as real catalogues hold them: 16, 32, 48"
    echo "  bitmaps and a PNG-compressed 256 (8 in 20); 16 and 32 bitmaps (6 in 20); a 256 PNG only (3 in 20); 16 to 128"
    echo "  bitmaps (3 in 20)."
    echo "- \`demo_bmp8000\`, \`demo_jpeg6000\`: the demo with category 1's picture an 8000 x 8000 24-bit bitmap"
    echo "  ($(stat -c %s "$cache/huge.bmp") bytes) or a 6000 x 4000 JPEG photo ($(stat -c %s "$cache/photo.jpg") bytes)."
    echo "- \`floor_bare\`: \`bench/floor_bare.cpp\`, a bare window of the main window's size, style and menu bar."
    echo "- \`floor_screen\`, \`floor_screen_1000\`: \`bench/floor_screen.cpp\` on the demo and on the 1,000 categories:"
    echo "  every platform call of our start-up and nothing else: the single-instance mutex; the loading window"
    echo "  with as many child windows and its progress line set at 8 steps; the settings read once each and"
    echo "  every list file read and converted; the same pauses; the main window with the same size, style,"
    echo "  menu and as many child windows, among them an owner-drawn list of the categories and an owner-drawn"
    echo "  cell per entry of category 1; the tray icon and the hot key; each picture decoded once, when first"
    echo "  drawn, at the size drawn (icons by the platform's icon loader, other pictures by WIC's scaler)."
    echo "  The counts come from two counting starts of the program on each catalogue."
} >bench/RESULTS.md
echo "Wrote bench/RESULTS.md"
