# Sourced by the test and run scripts: a private Wine prefix, Xvfb display and zh_CN
# locale (code page 936) under one rig folder. Everything started here is recorded by
# process id in that folder so wine_env_teardown can end exactly what was started.
#
#   QESH_RIG_DIR   rig folder (default: $TMPDIR/qesh-rig-<uid>, kept between runs)
#   QESH_USE_DISPLAY=1  use the caller's $DISPLAY instead of a private Xvfb

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
QESH_RIG_DIR=${QESH_RIG_DIR:-${TMPDIR:-/tmp}/qesh-rig-$(id -u)}
_wine_env_script=${BASH_SOURCE[0]}
# ctest hands every test that uses the desktop one of two desktops (tests/desktops.json).
# The second is a rig of its own inside the first's folder, with its own server and
# display: its shell, hot key, foreground and cursor never meet the first's.
QESH_RIG_PARENT=
if [[ "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" =~ ^id:([0-9]+) ]] && [ "${BASH_REMATCH[1]}" != 1 ] &&
    [[ "$QESH_RIG_DIR" != */desktop-[0-9]* ]]; then
    QESH_RIG_PARENT=$QESH_RIG_DIR
    QESH_RIG_DIR="$QESH_RIG_DIR/desktop-${BASH_REMATCH[1]}"
fi
export QESH_RIG_DIR

export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="$QESH_RIG_DIR/prefix"
# Generated once per rig; a further desktop uses the first's.
export LOCPATH="${QESH_RIG_PARENT:-$QESH_RIG_DIR}/locale"
# Set only for Wine processes (wine_exec): the calling shell has no such locale.
QESH_LOCALE=zh_CN.UTF-8

_wine_env_log() { printf '[wine-env] %s\n' "$*" >&2; }

_wine_env_locale() {
    [ -d "$LOCPATH/zh_CN.UTF-8" ] && return 0
    mkdir -p "$LOCPATH"
    # localedef warns about the charmap's legacy entries; the result is usable.
    LC_ALL=C localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" >/dev/null 2>&1 || true
    [ -d "$LOCPATH/zh_CN.UTF-8" ] || { _wine_env_log "cannot generate zh_CN.UTF-8 (is 'locales' installed?)"; return 1; }
}

_wine_env_display() {
    if [ "${QESH_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
    local pidfile="$QESH_RIG_DIR/xvfb.pid" dispfile="$QESH_RIG_DIR/xvfb.display"
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null && [ -s "$dispfile" ]; then
        export DISPLAY=":$(cat "$dispfile")"
        return 0
    fi
    : >"$dispfile"
    # -displayfd lets the server pick a free display number and report it.
    Xvfb -displayfd 9 -screen 0 2560x1600x24 -nolisten tcp 9>"$dispfile" 8>&- >/dev/null 2>&1 </dev/null &
    echo $! >"$pidfile"
    local i
    for i in $(seq 1 100); do
        [ -s "$dispfile" ] && break
        sleep 0.1
    done
    [ -s "$dispfile" ] || { _wine_env_log "Xvfb did not start"; return 1; }
    export DISPLAY=":$(tr -d '\n' <"$dispfile")"
}

# The prefix's settings below, versioned: a prefix made by an older rig is set up again.
_wine_env_ready="$WINEPREFIX/.qesh-ready-2"

# Copies a prefix: its 600 MB of system programs and libraries as hard links (Wine
# never writes them), every other file as a copy of its own (the registry, the .ini
# files and whatever a program may rewrite in place).
_wine_env_copy_prefix() {
    local from=$1 to=$2 file
    cp -al "$from" "$to" || return 1
    while IFS= read -r -d '' file; do
        cp -p "$file" "$file.own" && mv -f "$file.own" "$file" || return 1
    done < <(find "$to" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
        -o -iname '*.ocx' -o -iname '*.acm' -o -iname '*.cpl' -o -iname '*.tlb' -o -iname '*.ax' \) -print0)
}

_wine_env_prefix() {
    [ -f "$_wine_env_ready" ] && return 0
    # A second desktop copies the first's finished prefix: a second instead of a wineboot.
    if [ -n "$QESH_RIG_PARENT" ] && [ -f "$QESH_RIG_PARENT/prefix/.qesh-ready-2" ]; then
        rm -rf "$WINEPREFIX" "$WINEPREFIX.copy"
        if _wine_env_copy_prefix "$QESH_RIG_PARENT/prefix" "$WINEPREFIX.copy" &&
            mv "$WINEPREFIX.copy" "$WINEPREFIX"; then
            return 0
        fi
        _wine_env_log "could not copy the prefix of $QESH_RIG_PARENT; making a new one"
        rm -rf "$WINEPREFIX" "$WINEPREFIX.copy"
    fi
    _wine_env_log "creating Wine prefix in $WINEPREFIX"
    # fd 8 is the setup lock: a daemon that kept it would block every later setup.
    # The server writes the registry files only when it ends: wait for it before looking.
    if ! wine_exec wineboot -i </dev/null >"$QESH_RIG_DIR/wineboot.log" 2>&1 8>&- || \
        ! "$WINESERVER" -w || ! [ -f "$WINEPREFIX/system.reg" ]; then
        _wine_env_log "wineboot failed to create the prefix; its output:"
        tail -n 20 "$QESH_RIG_DIR/wineboot.log" >&2
        return 1
    fi
    # Legible Chinese: map the program's font names to an installed CJK font.
    local reg="$QESH_RIG_DIR/fonts.reg"
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        printf '"宋体"="WenQuanYi Micro Hei"\r\n'
        printf '"SimSun"="WenQuanYi Micro Hei"\r\n'
        printf '"新宋体"="WenQuanYi Micro Hei"\r\n'
        printf '"NSimSun"="WenQuanYi Micro Hei"\r\n'
        printf '"Microsoft YaHei"="WenQuanYi Micro Hei"\r\n'
        printf '"微软雅黑"="WenQuanYi Micro Hei"\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n'
        printf '"LogPixels"=dword:%08x\r\n\r\n' "${QESH_DPI:-96}"
        # Every program runs in one Wine virtual desktop: windows get frames, tray icons
        # land in its task bar, and hiding a window does not wait for a window manager.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n'
        printf '"Desktop"="Default"\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n'
        printf '"Default"="%s"\r\n\r\n' "${QESH_DESKTOP_SIZE:-1600x1200}"
        # A crash ends the program at once instead of waiting on the crash dialog until
        # the test's time-out.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n'
        printf '"ShowCrashDialog"=dword:00000000\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
    if ! wine_exec regedit /S "$(_wine_env_winpath "$reg")" </dev/null >"$QESH_RIG_DIR/regedit.log" 2>&1 8>&-; then
        _wine_env_log "regedit could not import $reg; its output:"
        tail -n 20 "$QESH_RIG_DIR/regedit.log" >&2
        return 1
    fi
    "$WINESERVER" -w
    # The server wrote the registry when it ended: the last value must be there.
    if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
        _wine_env_log "the prefix's settings did not reach $WINEPREFIX/user.reg"
        return 1
    fi
    touch "$_wine_env_ready"
}

# Keeps the server, and with it Wine's own service processes, up between test processes.
# The services are started here with null standard handles: started by a test they would
# inherit its output pipe and keep the caller (ctest, $(...)) waiting until they end.
# Starting them costs seconds, so only a server started now needs them.
_wine_env_server() {
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null 8>&-
    # 2: a server of this prefix already runs, with its services.
    [ $? -eq 2 ] && return 0
    wine_exec cmd /c exit >/dev/null 2>&1 </dev/null 8>&- || { _wine_env_log "Wine cannot run a program in $WINEPREFIX"; return 1; }
}

# Runs wine64 under the zh_CN locale, so Wine's ANSI code page is 936.
wine_exec() { env LANG="$QESH_LOCALE" LC_ALL="$QESH_LOCALE" "$WINE64" "$@"; }

# A Unix path as Wine sees it (drive Z: maps the root).
_wine_env_winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# Prepares locale, display and prefix once; safe to call from parallel test runs.
wine_env_require() {
    mkdir -p "$QESH_RIG_DIR" || return 1
    (
        flock 8
        _wine_env_locale && _wine_env_display && _wine_env_prefix && _wine_env_server
    ) 8>"$QESH_RIG_DIR/lock" || return 1
    # The subshell exported DISPLAY only for itself.
    if ! { [ "${QESH_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; }; then
        export DISPLAY=":$(tr -d '\n' <"$QESH_RIG_DIR/xvfb.display")"
    fi
    return 0
}

# Prepares the rig of desktop N (1 is this rig) as a test given that desktop finds it.
wine_env_require_desktop() {
    (
        export CTEST_RESOURCE_GROUP_0_DESKTOP="id:$1,slots:1"
        # shellcheck source=wine-env.sh
        source "$_wine_env_script" && wine_env_require
    )
}

# Ends the wineserver of this prefix and the Xvfb started here, and those of its further
# desktops; removes the rig folder when asked to (the test command's rig is temporary).
wine_env_teardown() {
    local remove=${1:-0} desktop
    [ -d "$QESH_RIG_DIR" ] || return 0
    for desktop in "$QESH_RIG_DIR"/desktop-*; do
        [ -d "$desktop/prefix" ] || [ -f "$desktop/xvfb.pid" ] || continue
        (
            export QESH_RIG_DIR=$desktop WINEPREFIX=$desktop/prefix
            wine_env_teardown 0
        )
    done
    if [ -d "$WINEPREFIX" ]; then "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true; fi
    if [ -f "$QESH_RIG_DIR/xvfb.pid" ]; then
        kill "$(cat "$QESH_RIG_DIR/xvfb.pid")" 2>/dev/null || true
        rm -f "$QESH_RIG_DIR/xvfb.pid"
    fi
    if [ "$remove" = 1 ]; then rm -rf "$QESH_RIG_DIR"; fi
}
