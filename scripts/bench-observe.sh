# Sourced by the benchmark scripts that watch a Wine program from outside (bench-idle.sh,
# bench-soak.sh): its Linux process, its threads' wake-ups and its private memory.

# observe_wait FILE WORD SECONDS: waits until FILE holds the line "phase WORD".
observe_wait() {
    local i
    for i in $(seq 1 $(($3 * 10))); do
        grep -q "phase $2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# observe_pid WINDOWS_PATH: the Linux process whose command line starts with that path.
observe_pid() {
    local f
    for f in /proc/[0-9]*/cmdline; do
        [ "$( { tr '\0' '\n' <"$f"; } 2>/dev/null | head -1)" = "$1" ] && { f=${f#/proc/}; echo "${f%/cmdline}"; return; }
    done
}

# observe_threads PID: "TID SWITCHES" per thread, voluntary and nonvoluntary together.
observe_threads() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" '/ctxt_switches/ { s += $2 } END { if (NR) print tid, s + 0 }' "$t/status" 2>/dev/null
    done
}

# observe_private PID: private KiB (Private_Clean + Private_Dirty).
observe_private() { awk '/^Private_(Clean|Dirty)/ { s += $2 } END { print s + 0 }' "/proc/$1/smaps_rollup"; }

# observe_rate BEFORE AFTER SECONDS: wake-ups per minute of all threads between two readings
# (a thread that ended in between counts what it did up to its last reading).
observe_rate() {
    awk -v sec="$3" 'NR == FNR { a[$1] = $2; next } { s += $2 - ($1 in a ? a[$1] : 0) } END { printf "%d\n", s * 60 / sec }' "$1" "$2"
}

# observe_per_thread BEFORE AFTER SECONDS: "TID PER_MINUTE" of each thread that woke, busiest first.
observe_per_thread() {
    awk -v sec="$3" 'NR == FNR { a[$1] = $2; next } { d = $2 - ($1 in a ? a[$1] : 0); if (d > 0) printf "%s %d\n", $1, d * 60 / sec }' \
        "$1" "$2" | sort -k2,2nr
}
