#!/usr/bin/env bash
# A catalogue folder shaped by someone hostile: links planted where the editor writes and
# deletes. Each case puts real files outside the program folder behind one link, runs
# "listedit.exe /recover" (which clears cut-short deletions, undoes a planted journal and
# prunes old versions) and checks that every file outside is still there, unchanged, and
# that the link itself was left alone and reported.
#   links-refused.sh LISTEDIT_EXE DEBUGVIEW_EXE   (the second prints the editor's report lines)
set -u
exe=$1
viewer=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
wine_env_require || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/qesh-links-refused.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }

journal() {  # journal STATE HISTORY [CREATE]
    printf 'listedit journal 1\r\nstate %s\r\nhistory %s\r\n' "$1" "$2"
    [ -n "${3:-}" ] && printf 'create %s\r\n' "$3"
    printf 'end\r\n'
}

# The victim: files of someone's desktop, outside the program folder.
outside_files() {
    mkdir -p "$1"
    printf 'thesis' >"$1/thesis.docx"
    printf 'photo' >"$1/photo.jpg"
}

check_outside() {  # check_outside FOLDER
    [ "$(cat "$1/thesis.docx" 2>/dev/null)" = thesis ] || fail "$1/thesis.docx was deleted or changed"
    [ "$(cat "$1/photo.jpg" 2>/dev/null)" = photo ] || fail "$1/photo.jpg was deleted or changed"
}

run_case() {  # run_case NAME: stage, plant_<name>, run, check_<name>
    case=$1
    stage=$work/$case/stage
    outside=$work/$case/desktop
    "$root/scripts/stage.sh" "$stage" "$exe" >/dev/null || { fail "cannot stage"; return; }
    outside_files "$outside"
    "plant_$case"
    (cd "$stage" && LANG="$QESH_LOCALE" LC_ALL="$QESH_LOCALE" timeout 120 "$WINE64" "$viewer" \
        "$(_wine_env_winpath "$stage/listedit.exe")" /recover) </dev/null >"$work/$case/reports" 2>/dev/null
    status=$?
    "check_$case"
    grep -q 'qesh failure.*link (refused)' "$work/$case/reports" || fail "no failure report of the refused link"
    echo "[$case] exit $status; $(grep -c 'link (refused)' "$work/$case/reports") refusal report line(s)"
}

stamp() { printf '202601%02d-000000-000' "$1"; }

# A cut-short deletion's ".del" folder that is a link to the desktop.
plant_del_folder() { mkdir -p "$stage/ini/backup" && ln -s "$outside" "$stage/ini/backup/$(stamp 1).del"; }
check_del_folder() { check_outside "$outside"; [ -L "$stage/ini/backup/$(stamp 1).del" ] || fail "the link was not left alone"; }

# The oldest of 21 versions, which pruning deletes, is a link.
plant_old_version() {
    mkdir -p "$stage/ini/backup"
    ln -s "$outside" "$stage/ini/backup/$(stamp 1)"
    for day in $(seq 2 21); do mkdir -p "$stage/ini/backup/$(stamp "$day")" && cp "$stage/ini/ItemList.ini" "$stage/ini/backup/$(stamp "$day")/"; done
}
check_old_version() {
    check_outside "$outside"
    [ -L "$stage/ini/backup/$(stamp 1)" ] || [ -L "$stage/ini/backup/$(stamp 1).del" ] || fail "the link was not left alone"
}

# A planted journal whose history folder, cleared when the save is undone, is a link.
plant_journal_history() {
    mkdir -p "$stage/ini/backup"
    ln -s "$outside" "$stage/ini/backup/$(stamp 1)"
    journal prepare "$(stamp 1)" >"$stage/ini/listedit.journal"
}
check_journal_history() { check_outside "$outside"; [ -L "$stage/ini/backup/$(stamp 1)" ] || fail "the link was not left alone"; }

# ini\backup itself is a link to a folder holding a cut-short deletion.
plant_backup_itself() {
    mkdir -p "$work/$case/elsewhere"
    mv "$outside" "$work/$case/elsewhere/$(stamp 1).del"
    outside=$work/$case/elsewhere/$(stamp 1).del
    ln -s "$work/$case/elsewhere" "$stage/ini/backup"
}
check_backup_itself() { check_outside "$outside"; [ -L "$stage/ini/backup" ] || fail "the link was not left alone"; }

# icon\ is a link, and a planted journal's create line names a file there.
plant_icon_folder() {
    rm -rf "$stage/icon"
    ln -s "$outside" "$stage/icon"
    journal prepare "$(stamp 1)" 'icon\thesis.docx' >"$stage/ini/listedit.journal"
}
check_icon_folder() { check_outside "$outside"; [ -L "$stage/icon" ] || fail "the link was not left alone"; }

# The lock file, which the editor opens for writing and truncates, is a link to a file.
plant_lock_file() { ln -s "$outside/thesis.docx" "$stage/ini/listedit.lock"; }
check_lock_file() {
    check_outside "$outside"
    [ -L "$stage/ini/listedit.lock" ] || fail "the link was not left alone"
    [ "$status" = 3 ] || fail "exit $status, not 3 (read-only)"
}

for name in del_folder old_version journal_history backup_itself icon_folder lock_file; do run_case "$name"; done
if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: no file outside the program folder was deleted, emptied or overwritten through a planted link"
