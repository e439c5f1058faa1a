#!/bin/sh
# Prints the folder-level include graph of src/: one line per folder, with the folders
# its files include and how many include lines make each edge, then any cycle. Run from
# anywhere in the tree; an optional argument names another source root.
set -eu
root=${1:-$(git -C "$(dirname "$0")" rev-parse --show-toplevel)/src}
cd "$root"
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
for folder in */; do
    folder=${folder%/}
    echo "$folder $folder" >>"$pairs"
    # Quoted includes of the form "folder/file.h" that name another folder of src/.
    targets=$(grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' "$folder" 2>/dev/null |
        sed -E 's/.*"([A-Za-z0-9_]+)\/$/\1/' | grep -vx "$folder" || true)
    edges=$(for to in $targets; do [ -d "$to" ] && echo "$to"; done | sort | uniq -c |
        awk '{printf "%s%s(%s)", sep, $2, $1; sep=" "}')
    for to in $(echo "$targets" | sort -u); do [ -d "$to" ] && echo "$folder $to" >>"$pairs"; done
    echo "$folder -> ${edges:-(nothing)}"
done
# tsort names the folders of a loop on standard error.
loops=$(tsort "$pairs" 2>&1 >/dev/null | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' | tr '\n' ' ' || true)
if [ -n "$loops" ]; then
    echo "cycle through: $loops"
else
    echo "no cycle"
fi
