#!/usr/bin/env bash
# Runs a Windows test program under 64-bit Wine. scripts/wine-env.sh prepares the
# prefix, the display and the locale; this script only uses what it set up.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/wine-env.sh
source "$here/../scripts/wine-env.sh"
wine_env_require || exit 1
# The program's output goes to a file, shown when it ends: a process Wine starts on the
# program's behalf (its desktop, a service) inherits the output and would keep a pipe to
# ctest open long after the test has ended. Null standard input so a test program never
# waits on the caller's console.
out=$(mktemp "${TMPDIR:-/tmp}/qesh-wine-run.XXXXXX") || exit 1
wine_exec "$@" </dev/null >"$out" 2>&1
status=$?
cat "$out"
rm -f "$out"
exit $status
