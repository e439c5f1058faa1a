#!/usr/bin/env bash
# Start-up benchmark: process start to main window visible, median of RUNS alternating
# runs (default 10) of the shell on the demo catalogue and on 1,000 categories, and of two
# floor programs, in one private Wine rig; child-window counts, peak working sets, the
# size of the i686 program and the in-process timings. Writes bench/RESULTS.md.
#   QESH_BUILD_DIR    build folder (default build/win64, configured with its preset)
#   QESH_BUILD32_DIR  i686 build folder for the program's size (default build/win32,
#                     configured with its preset, when QESH_BUILD_DIR is the default;
#                     otherwise the size is reported only when this is given)
#   QESH_RIG_DIR      an existing Wine rig to use and keep (default: a temporary one)
#   QESH_BUILD_JOBS   parallel build jobs (default: the number of CPUs)
#   QESH_BENCH_BEFORE an earlier qeshshell.exe (x86_64) to run beside this one on the same
#                     catalogues, for a before-and-after table
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-10}
jobs=${QESH_BUILD_JOBS:-$(nproc)}

build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target qeshshell floor_bare floor_screen startup_bench inprocess_bench \
    >/dev/null || exit 1

build32=${QESH_BUILD32_DIR:-}
if [ -z "$build32" ] && [ "$build" = build/win64 ]; then
    build32=build/win32
    cmake --preset win32 >/dev/null || exit 1
fi
if [ -n "$build32" ]; then
    cmake --build "$build32" -j "$jobs" --target qeshshell >/dev/null || exit 1
fi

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
before=${QESH_BENCH_BEFORE:-}
beforeArgs=()
if [ -n "$before" ]; then
    [ -f "$before" ] || { echo "QESH_BENCH_BEFORE: no such file: $before" >&2; exit 1; }
    cp -r "$work/demo" "$work/demo_before" && cp -r "$work/big" "$work/big_before" || exit 1
    cp "$before" "$work/demo_before/qeshshell.exe" && cp "$before" "$work/big_before/qeshshell.exe" || exit 1
fi
mkdir -p "$work/floor"
cp "$build/bench/floor_bare.exe" "$build/bench/floor_screen.exe" "$work/floor/"
cp "$build/bench/startup_bench.exe" "$work/"

# The picture files the program decodes when it starts on the demo catalogue, relative
# to the demo folder: the sidebar's category pictures, those of category 1's entries and
# the bottom bar's search-engine picture. The same-screen floor decodes each once.
pictures=$(python3 - "$work/demo" <<'PY'
import pathlib, sys
stage = pathlib.Path(sys.argv[1])
def lines(name):
    path = stage / 'ini' / name
    return path.read_bytes().decode('gbk').split('\r\n') if path.exists() else []
def field(text, index):
    fields = text.split('|')
    return fields[index] if index < len(fields) else ''
names = []
items = lines('ItemList.ini')
count = int(items[0]) if items and items[0].isdigit() else 0
names += ['icon\\' + field(line, 1) for line in items[1:count + 1] if field(line, 1)]
for line in lines('run1.ini')[:24]:
    value = line.split('=')[1] if '=' in line else ''
    if field(value, 0) and field(value, 1):
        names.append('icon\\' + field(value, 1))
# The engine pictures by the setting "ssyq"; any other number selects the last.
engines = ['baidu.ico', 'gougou.ico', 'google.gif', 'sogou.gif', 'ZD.gif']
ssyq = [l.split('=', 1)[1].strip() for l in lines('main.ini') if l.split('=', 1)[0].strip().lower() == 'ssyq']
number = int(ssyq[0]) if ssyq and ssyq[0].lstrip('-').isdigit() else 0
names.append('ini\\' + engines[number if 0 <= number < 4 else 4])
seen = []
for name in names:
    if name not in seen and (stage / name.replace('\\', '/')).is_file():
        seen.append(name)
print(' '.join(f'"{name}"' for name in seen))
PY
) || exit 1
pictureCount=$(printf '%s' "$pictures" | grep -o '"[^"]*"' | wc -l)

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
# Runs startup_bench; its output, without carriage returns, goes to $1.
startup() {
    local out=$1
    shift
    wine_exec "$work/startup_bench.exe" "$@" </dev/null >"$out.raw" 2>"$out.err" || { cat "$out.err" >&2; return 1; }
    tr -d '\r' <"$out.raw" >"$out"
}
demoArgs=(demo "$(winpath "$work/demo/qeshshell.exe")" "$(winpath "$work/demo")" QeshMainWindow -)

# The in-process timings first, on a quiet display: programs just ended leave the window
# and display servers busy for a while.
inproc="$work/inprocess.txt"
wine_exec "$(winpath "$root/$build/bench/inprocess_bench.exe")" </dev/null 2>&1 | tr -d '\r' | grep '^\[bench\]' >"$inproc" ||
    { echo "inprocess_bench failed" >&2; exit 1; }
cat "$inproc"

# Then count the program's windows, so the same-screen floor makes as many.
counts="$work/counts.txt"
startup "$counts" 3 "${demoArgs[@]}" || exit 1
read -r mainChildren mainVisible < <(awk '$1 == "demo" && $2 == "children" { print $3, $4 }' "$counts")
loadingChildren=$(awk '$1 == "demo" && $2 == "window" && $3 == "QeshLoadingWindow" { print $5 }' "$counts")
if [ -z "$mainChildren" ] || [ -z "$loadingChildren" ]; then
    echo "could not count the program's windows:" >&2
    cat "$counts" >&2
    exit 1
fi

if [ -n "$before" ]; then
    beforeArgs=(demo_before "$(winpath "$work/demo_before/qeshshell.exe")" "$(winpath "$work/demo_before")"
                QeshMainWindow -
                categories_1000_before "$(winpath "$work/big_before/qeshshell.exe")" "$(winpath "$work/big_before")"
                QeshMainWindow -)
fi
out="$work/startup.txt"
startup "$out" "$runs" "${demoArgs[@]}" ${beforeArgs[@]+"${beforeArgs[@]}"} \
    categories_1000 "$(winpath "$work/big/qeshshell.exe")" "$(winpath "$work/big")" QeshMainWindow - \
    floor_bare "$(winpath "$work/floor/floor_bare.exe")" "$(winpath "$work/floor")" QeshFloorBare - \
    floor_screen "$(winpath "$work/floor/floor_screen.exe")" "$(winpath "$work/demo")" QeshFloorScreen \
    "$loadingChildren $mainChildren $mainVisible $pictures" || exit 1
cat "$out"

# Values from startup_bench's lines: "NAME median min max runs...", "NAME KEY values...".
median() { awk -v n="$1" '$1 == n && $2 ~ /^[0-9]/ { print $2 }' "$out"; }
value() { awk -v n="$1" -v k="$2" -v f="$3" '$1 == n && $2 == k { print $f }' "$out"; }
windowValue() { awk -v n="$1" -v c="$2" -v f="$3" '$1 == n && $2 == "window" && $3 == c { print $f }' "$out"; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "not met") }'; }

demo=$(median demo)
big=$(median categories_1000)
bare=$(median floor_bare)
screen=$(median floor_screen)
demoOverBare=$(calc %.2f "$demo / $bare")
demoOverScreen=$(calc %.2f "$demo / $screen")
lessPauses=$(calc %.2f "($demo - 60) / $screen")
added=$(calc %.1f "$big - $demo")
shownDemo=$(value demo shown 3)
shownBig=$(value categories_1000 shown 3)
shownScreen=$(value floor_screen shown 3)
shownLessPauses=$(calc %.2f "($shownDemo - 60) / $shownScreen")
shownAdded=$(calc %.1f "$shownBig - $shownDemo")

row() { awk -v n="$1" '$1 == n && $2 ~ /^[0-9]/ { printf "| %s | %s | %s | %s |", $1, $2, $3, $4; for (i = 5; i <= NF; ++i) printf " %s", $i; print " |" }' "$out"; }
shownRow() { awk -v n="$1" '$1 == n && $2 == "shown" { printf "| %s | %s | %s | %s |", $1, $3, $4, $5; for (i = 6; i <= NF; ++i) printf " %s", $i; print " |" }' "$out"; }
windowsRow() {
    local name=$1 loadingClass=$2
    local all visible loading others
    all=$(value "$name" children 3)
    visible=$(value "$name" children 4)
    loading=$(windowValue "$name" "$loadingClass" 5)
    others=$(awk -v n="$name" -v c="$loadingClass" '$1 == n && $2 == "window" && $3 != c { printf "%s%s x%s", sep, $3, $4; sep = ", " }' "$out")
    echo "| $name | $all | $visible | ${loading:--} | $(calc %d "$all + ${loading:-0}") | ${others:--} |"
}
peakRow() { awk -v n="$1" '$1 == n && $2 == "peak_kib" { printf "| %s | %s | %s | %s |\n", $1, $3, $4, $5 }' "$out"; }

screenAll=$(value floor_screen children 3)
screenVisible=$(value floor_screen children 4)
screenLoading=$(windowValue floor_screen QeshFloorLoading 5)
demoAll=$(value demo children 3)
demoVisible=$(value demo children 4)
demoLoading=$(windowValue demo QeshLoadingWindow 5)
if [ "$screenAll $screenVisible $screenLoading" = "$demoAll $demoVisible $demoLoading" ]; then
    childMatch="the same-screen floor has as many child windows as the demo (main window $demoAll, $demoVisible of them visible; loading window $demoLoading)"
else
    childMatch="**the counts differ** (demo: $demoAll/$demoVisible/$demoLoading, floor_screen: $screenAll/$screenVisible/$screenLoading): the floor was given counts from the counting start, and the program's differed in the measured ones"
fi

if [ -n "$build32" ] && [ -f "$build32/src/startup/qeshshell.exe" ]; then
    bytes=$(stat -c %s "$build32/src/startup/qeshshell.exe")
    type32=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build32/CMakeCache.txt")
    sizeLine="- i686 \`qeshshell.exe\` (\`$build32\`, ${type32:-unknown} build): **$bytes bytes** ($(calc %.1f "$bytes / 1024") KiB)."
    # How much of it is symbols and debug sections.
    if command -v i686-w64-mingw32-strip >/dev/null &&
        i686-w64-mingw32-strip -o "$work/qeshshell-stripped.exe" "$build32/src/startup/qeshshell.exe"; then
        stripped=$(stat -c %s "$work/qeshshell-stripped.exe")
        sizeLine="$sizeLine Without symbols and debug sections (\`i686-w64-mingw32-strip\`): $stripped bytes ($(calc %.1f "$stripped / 1024") KiB)."
    fi
else
    sizeLine="- i686 \`qeshshell.exe\`: not measured (set QESH_BUILD32_DIR to an i686 build folder)."
fi

loadlbNote=$(awk '$2 ~ /^loadlb_[0-9]+$/ { n = substr($2, 8); printf "%s%s: %.4f ms per category", sep, n, $3 / n; sep = "; " }' "$inproc")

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
    echo "$runs alternating runs each after one unmeasured start, same Wine prefix. The window counts as"
    echo "visible once it is shown and it and each of its visible child windows have nothing left to paint."
    echo
    echo "| program | median | min | max | runs |"
    echo "|---|---|---|---|---|"
    row demo
    row categories_1000
    row floor_bare
    row floor_screen
    echo
    echo "- demo / bare-window floor: **$demoOverBare**; demo / same-screen floor: **$demoOverScreen**."
    echo "- (demo - 60 ms of pauses) / same-screen floor: **$lessPauses** (goal: at most 1.10, $(verdict "$lessPauses" 1.10))."
    echo "- 1,000 categories add **$added ms** to the demo start-up (goal: at most 100 ms, $(verdict "$added" 100))."
    if [ -n "$before" ]; then
        demoBefore=$(median demo_before)
        bigBefore=$(median categories_1000_before)
        echo
        echo "Before and after, in the same runs: \`${QESH_BENCH_BEFORE_NAME:-an earlier build}\` (before) and this build (after)."
        echo
        echo "| program | median | min | max | runs |"
        echo "|---|---|---|---|---|"
        row demo_before
        row demo
        row categories_1000_before
        row categories_1000
        echo
        echo "- Demo: $demoBefore -> $demo ms; (demo - 60) / same-screen floor $(calc %.2f "($demoBefore - 60) / $screen") -> $lessPauses."
        echo "- 1,000 categories add $(calc %.1f "$bigBefore - $demoBefore") -> $added ms."
    fi
    echo
    echo "For comparison, to the moment the window is shown (has WS_VISIBLE), before it is painted:"
    echo
    echo "| program | median | min | max | runs |"
    echo "|---|---|---|---|---|"
    shownRow demo
    shownRow categories_1000
    shownRow floor_bare
    shownRow floor_screen
    echo
    echo "- On this moment (demo - 60) / same-screen floor is $shownLessPauses and 1,000 categories add $shownAdded ms;"
    echo "  the program adds the sidebar's category entries after it shows the main window and before its"
    echo "  message loop paints it, so only the painted moment counts that work."
    echo
    echo "## Windows"
    echo
    echo "Child windows (all descendants) of the main window when it is painted, and of the loading window;"
    echo "other top-level windows of the process during start-up. Under Wine a child window costs about 0.8 ms."
    echo
    echo "| program | main window children | of them visible | loading window children | total | other top-level windows |"
    echo "|---|---|---|---|---|---|"
    windowsRow demo QeshLoadingWindow
    windowsRow categories_1000 QeshLoadingWindow
    windowsRow floor_screen QeshFloorLoading
    echo
    echo "- Check: $childMatch."
    echo "- The same-screen floor decoded $pictureCount picture files: $(printf '%s' "$pictures" | sed 's/"\([^"]*\)"/`\1`/g; s/` `/`, `/g')."
    echo
    echo "## Memory and size"
    echo
    echo "Peak working set (KiB, \`PeakWorkingSetSize\` as Wine reports it, after the window is painted and 300 ms later):"
    echo
    echo "| program | median | min | max |"
    echo "|---|---|---|---|"
    peakRow demo
    peakRow categories_1000
    peakRow floor_bare
    peakRow floor_screen
    echo
    echo "$sizeLine"
    echo
    echo "## In-process (ms, median, QueryPerformanceCounter)"
    echo
    echo "| measure | median | min | max | runs | goal |"
    echo "|---|---|---|---|---|---|"
    awk '{ goal = "-"; if ($2 == "loadlist_24_pictures") goal = "2"; if ($2 == "clock_tick") goal = "0.2";
           if ($2 ~ /^loadlb_[0-9]+$/) goal = "at most linear";
           printf "| %s | %s | %s | %s | %s | %s |\n", $2, $3, $5, $6, $4, goal }' "$inproc"
    echo
    if [ -n "$loadlbNote" ]; then
        echo "- loadlb should grow no worse than linearly with the categories: $loadlbNote."
        echo
    fi
    echo "## Programs"
    echo
    echo "- \`demo\`: \`qeshshell.exe\` on the demo catalogue (its start-up sequence includes 60 ms of prescribed pauses)."
    echo "- \`categories_1000\`: the demo program and icons with 1,000 categories x 24 pictured entries."
    echo "- \`floor_bare\`: \`bench/floor_bare.cpp\`, a bare window of the main window's size, style and a one-item"
    echo "  menu bar, shown at once; no child windows, no pictures."
    echo "- \`floor_screen\`: \`bench/floor_screen.cpp\`, the same-screen floor: only the platform calls our screen"
    echo "  cannot do without. It embeds the program's manifest, shows a loading window of the loading window's"
    echo "  size with as many child windows, creates a main window of the main window's size, style, caption and"
    echo "  menu with as many child windows (plain STATIC windows, as many of them visible as ours), decodes the"
    echo "  picture files the program decodes at start-up on the demo catalogue once each with the imaging"
    echo "  component (WIC), shows the main window and closes the loading window. No settings, no list files, no"
    echo "  pauses, no tooltips or tray icon, no drawing of its own. The counts come from three counting starts"
    echo "  of the program before the measured runs."
} >bench/RESULTS.md
echo "Wrote bench/RESULTS.md"
