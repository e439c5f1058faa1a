#!/usr/bin/env bash
# Importing shortcuts that name a share reaches no host: the editor's headless import
# ("/import FOLDER /category 1 /save") of shortcuts whose targets and icon locations lie on
# \\qeshhost\share (under Wine a folder of the prefix, $WINEPREFIX/dosdevices/unc/...)
# opens no file there, as inotify watching that folder reports. A local shortcut with a
# local icon file is imported beside them, and its icon file is watched too, to show the
# watch sees what the import opens.
#   share-never-opened.sh LISTEDIT_EXE MAKESHORTCUT_EXE PROGRAM_EXE
set -u
exe=$1
maker=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
program=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
wine_env_require || exit 1
command -v inotifywait >/dev/null || { echo "inotifywait is missing (Debian package inotify-tools)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qesh-share-never-opened.XXXXXX")
host=qeshhost$$
share=$WINEPREFIX/dosdevices/unc/$host/share
watch_pid=''
cleanup() {
    [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work" "$WINEPREFIX/dosdevices/unc/$host"
}
trap cleanup EXIT

stage=$work/stage
"$root/scripts/stage.sh" "$stage" "$exe" >/dev/null || exit 1
mkdir -p "$share" "$work/import" "$work/local"
cp "$program" "$share/tool.exe"
cp "$root/demo/icon/tools.ico" "$share/picture.ico"
printf 'notes' >"$share/notes.txt"
cp "$program" "$work/local/local.exe"
cp "$program" "$work/local/other.exe"
cp "$root/demo/icon/tools.ico" "$work/local/local.ico"

unc="\\\\$host\\share"
make() { (cd "$work" && wine_exec "$maker" "$@") </dev/null >/dev/null 2>&1 || { echo "cannot make shortcut $1"; exit 1; }; }
winpath() { _wine_env_winpath "$1"; }
make "$(winpath "$work/import/a-program.lnk")" "$unc\\tool.exe" "$unc\\picture.ico" 0
make "$(winpath "$work/import/b-document.lnk")" "$unc\\notes.txt" "" 0
make "$(winpath "$work/import/c-local-with-share-icon.lnk")" "$(winpath "$work/local/local.exe")" "$unc\\tool.exe" 0
make "$(winpath "$work/import/d-local.lnk")" "$(winpath "$work/local/other.exe")" "$(winpath "$work/local/local.ico")" 0
printf '[InternetShortcut]\r\nURL=http://example.com/\r\nIconFile=%s\\picture.ico\r\nIconIndex=0\r\n' "$unc" \
    >"$work/import/e-address.url"

log=$work/opened.log
inotifywait -m -r -e open,access --format '%w%f' "$share" "$work/local/local.ico" >"$log" 2>"$work/watch.err" &
watch_pid=$!
for _ in $(seq 1 100); do grep -q 'Watches established' "$work/watch.err" && break; sleep 0.1; done
grep -q 'Watches established' "$work/watch.err" || { cat "$work/watch.err"; exit 1; }

(cd "$stage" && timeout 120 env LANG="$QESH_LOCALE" LC_ALL="$QESH_LOCALE" "$WINE64" "$stage/listedit.exe" \
    /import "$(winpath "$work/import")" /category 1 /save) </dev/null >/dev/null 2>&1
status=$?
sleep 1
failures=0
if [ "$status" != 0 ] && [ "$status" != 5 ]; then echo "FAIL: the import ended with $status"; failures=1; fi
if ! grep -q 'local/local.ico' "$log"; then
    echo "FAIL: the local icon file was never opened: the watch or the import did not work"
    failures=1
fi
if grep -q "^$share" "$log"; then
    echo "FAIL: files on the share were opened:"
    grep "^$share" "$log" | sort -u
    failures=1
fi
run1=$(iconv -f GBK -t UTF-8 "$stage/ini/run1.ini" 2>/dev/null || cat "$stage/ini/run1.ini")
for stored in "$unc\\tool.exe" "$unc\\notes.txt"; do
    grep -qF "$stored" <<<"$run1" || { echo "FAIL: $stored is not stored as it is"; failures=1; }
done
[ "$failures" = 0 ] || exit 1
echo "PASS: the import stored the share's paths as they are and opened nothing on the share (exit $status)"
