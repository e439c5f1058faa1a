#!/usr/bin/env bash
# Runs a Windows test program under 64-bit Wine. scripts/wine-env.sh prepares the
# prefix, the display and the locale; this script only uses what it set up.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/wine-env.sh
source "$here/../scripts/wine-env.sh"
wine_env_require || exit 1
# Null standard input so a test program never waits on the caller's console.
wine_exec "$@" </dev/null
