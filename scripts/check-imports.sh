#!/usr/bin/env bash
# Fails when a program imports a DLL that is not a KnownDLL. Windows takes KnownDLLs from
# the system folder whatever lies beside the program; any other DLL named in the import
# table could be picked up from the program folder before our first line runs, so the
# programs load those at run time from the system folder instead.
#   check-imports.sh EXE...
set -euo pipefail
# KnownDLLs of every Windows from 7 on, and the C runtime MinGW links against (msvcrt is
# a KnownDLL too).
allowed='advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 rpcrt4 sechost shell32 shlwapi user32 ws2_32'
status=0
for exe in "$@"; do
    table=$(x86_64-w64-mingw32-objdump -p "$exe" 2>/dev/null || i686-w64-mingw32-objdump -p "$exe") || {
        echo "$exe: cannot be read"; status=1; continue; }
    dlls=$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sed 's/\.dll$//' | sort -u)
    [ -n "$dlls" ] || { echo "$exe: no import table found"; status=1; continue; }
    bad=0
    for dll in $dlls; do
        case " $allowed " in
            *" $dll "*) ;;
            *) echo "$exe: imports $dll.dll, which is not a KnownDLL: load it at run time from the system folder"
               bad=1 ;;
        esac
    done
    if [ $bad -eq 0 ]; then echo "$exe: imports only KnownDLLs:" $dlls; else status=1; fi
done
exit $status
