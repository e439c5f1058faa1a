#!/usr/bin/env bash
# Picture names that reach outside the icon folder are never opened. The program (the
# shell or the list editor) starts on a catalogue that names real pictures elsewhere in
# every such form (absolute, rooted, drive-relative, "..", "/"), and inotify reports any
# open of those files; pictures in the icon folder are watched too, to show the watch
# sees what the program opens.
#   never-opened.sh PROGRAM_EXE     (qeshshell.exe or listedit.exe)
set -u
exe=$1
program=$(basename "$exe")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
wine_env_require || exit 1
command -v inotifywait >/dev/null || { echo "inotifywait is missing (Debian package inotify-tools)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qesh-never-opened.XXXXXX")
on_c="$WINEPREFIX/drive_c/qesh-never-opened-$$.ico"
program_pid='' watch_pid=''
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work" "$on_c"
}
trap cleanup EXIT

stage=$work/stage
"$root/scripts/stage.sh" "$stage" "$exe" >/dev/null || exit 1
mkdir -p "$work/outside"
picture=$root/demo/icon/tools.ico
for name in absolute rooted dotdot slash; do cp "$picture" "$work/outside/$name.ico"; done
cp "$picture" "$on_c"
backslashes() { printf '%s' "$1" | tr '/' '\\'; }
absolute="Z:$(backslashes "$work/outside/absolute.ico")"
rooted=$(backslashes "$work/outside/rooted.ico")

# Category pictures are drawn at once (the shell's sidebar, the editor's category list);
# entry pictures with the first category (the shell's grid, the editor's entry list).
# Each list names a picture of the icon folder last (tools.ico, last.ico): once both have
# been opened, the program has been through every name before them.
cp "$stage/icon/tools.ico" "$stage/icon/last.ico"
printf '5\r\nA|%s\r\nB|%s\r\nC|C:%s\r\nD|..\\..\\outside\\dotdot.ico\r\nE|tools.ico\r\n' \
    "$absolute" "$rooted" "$(basename "$on_c")" >"$stage/ini/ItemList.ini"
printf '1=a|%s||c:\\windows\\notepad.exe||\r\n2=b|%s||c:\\windows\\notepad.exe||\r\n3=c|C:%s||c:\\windows\\notepad.exe||\r\n4=d|../../outside/slash.ico||c:\\windows\\notepad.exe||\r\n5=e|..\\..\\outside\\dotdot.ico||c:\\windows\\notepad.exe||\r\n6=f|last.ico||c:\\windows\\notepad.exe||\r\n' \
    "$absolute" "$rooted" "$(basename "$on_c")" >"$stage/ini/run1.ini"

log=$work/opened.log
inotifywait -m -e open --format '%w' "$work/outside/"*.ico "$on_c" "$stage/icon/tools.ico" "$stage/icon/last.ico" \
    >"$log" 2>"$work/watch.err" &
watch_pid=$!
for _ in $(seq 1 100); do grep -q 'Watches established' "$work/watch.err" && break; sleep 0.1; done
grep -q 'Watches established' "$work/watch.err" || { cat "$work/watch.err"; exit 1; }

(cd "$stage" && exec env LANG="$QESH_LOCALE" LC_ALL="$QESH_LOCALE" "$WINE64" "$stage/$program") \
    </dev/null >/dev/null 2>&1 &
program_pid=$!
# Hang guard only: the pictures are opened within a second or two of the start.
for _ in $(seq 1 600); do grep -q 'icon/tools.ico' "$log" && grep -q 'icon/last.ico' "$log" && break; sleep 0.1; done
for sentinel in tools.ico last.ico; do
    if ! grep -q "icon/$sentinel" "$log"; then
        echo "FAIL: $program never opened icon/$sentinel: the watch or the start did not work"
        exit 1
    fi
done
if grep -v -e 'icon/tools.ico' -e 'icon/last.ico' "$log" | grep -q .; then
    echo "FAIL: files outside the icon folder were opened:"
    grep -v -e 'icon/tools.ico' -e 'icon/last.ico' "$log" | sort -u
    exit 1
fi
echo "PASS: $program opened no picture outside the icon folder (watched: absolute, rooted, drive-relative, .., /)"
