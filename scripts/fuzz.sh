#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target of the core for N seconds each
# (default 10; "scripts/fuzz.sh 600" for a long run), up to one target per CPU at a time.
# New inputs go to build/fuzz/run/corpus/<target> (the checked-in seeds in
# fuzz/corpus/<target> are only read), crash inputs to build/fuzz/run/artifacts/<target>.
# Prints executions, corpus size and crashes per target; exits non-zero on any crash.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

seconds=${1:-10}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;; esac

cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz || exit 1

bin=build/fuzz/fuzz
run=build/fuzz/run
if ! [ -s "$bin/targets.txt" ]; then
    echo "fuzz.sh: no list of fuzz targets at $bin/targets.txt: nothing would be fuzzed" >&2
    exit 1
fi
mapfile -t targets < <(grep . "$bin/targets.txt")
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: the list of fuzz targets $bin/targets.txt is empty" >&2
    exit 1
fi
for t in "${targets[@]}"; do
    [ -x "$bin/$t" ] || { echo "fuzz.sh: the fuzz target $bin/$t was not built" >&2; exit 1; }
done
jobs=$(nproc)

fuzz_one() {
    local t=$1
    mkdir -p "$run/corpus/$t" "$run/artifacts/$t"
    # The artifact folder is fresh per run, so its files are this run's crashes.
    rm -f "$run/artifacts/$t"/*
    "$bin/$t" "$run/corpus/$t" "fuzz/corpus/$t" -dict=fuzz/text.dict -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$run/artifacts/$t/" >"$run/$t.log" 2>&1
    echo $? >"$run/$t.rc"
}

mkdir -p "$run"
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    fuzz_one "$t" &
done
wait

status=0
printf '%-22s %14s %8s %8s\n' target execs corpus crashes
for t in "${targets[@]}"; do
    log=$run/$t.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
    crashes=$(find "$run/artifacts/$t" -type f | wc -l)
    rc=$(cat "$run/$t.rc")
    printf '%-22s %14s %8s %8s\n' "$t" "${execs:-?}" "${corpus:-?}" "$crashes"
    if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
        status=1
        echo "  $t failed (exit $rc); log: $log" >&2
        grep -E 'ERROR|property failed|runtime error|SUMMARY|Test unit written' "$log" | head -n 8 >&2
    fi
done
exit $status
