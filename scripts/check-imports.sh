#!/usr/bin/env bash
# Fails when a program (i686 or x86_64) imports a DLL that is not a KnownDLL, imports a
# function that Windows 7 does not have, or asks for a newer Windows in its header.
# Windows takes KnownDLLs from the system folder whatever lies beside the program; any
# other DLL named in the import table could be picked up from the program folder before
# our first line runs, so the programs load those at run time from the system folder
# instead. A function newer than Windows 7 in the import table stops the program from
# starting there at all: such functions are looked up at run time (GetProcAddress).
#   check-imports.sh EXE...
set -euo pipefail
# KnownDLLs of every Windows from 7 on, and the C runtime MinGW links against (msvcrt is
# a KnownDLL too).
allowed='advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 rpcrt4 sechost shell32 shlwapi user32 ws2_32'
# Functions of the allowed DLLs that came after Windows 7 (8, 8.1, 10): the DPI calls,
# pointer input, packaged-app and newer file, thread and memory calls. SetDefaultDllDirectories
# and AddDllDirectory exist on Windows 7 only with an update (KB2533623).
newer='GetDpiForWindow GetDpiForSystem GetDpiFromDpiAwarenessContext GetSystemMetricsForDpi
AdjustWindowRectExForDpi SystemParametersInfoForDpi SetThreadDpiAwarenessContext
GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext AreDpiAwarenessContextsEqual
GetAwarenessFromDpiAwarenessContext SetProcessDpiAwarenessContext EnableNonClientDpiScaling
SetDialogDpiChangeBehavior SetDialogControlDpiChangeBehavior LogicalToPhysicalPointForPerMonitorDPI
PhysicalToLogicalPointForPerMonitorDPI GetPointerInfo GetPointerType EnableMouseInPointer
RegisterPointerInputTarget GetDisplayAutoRotationPreferences SetDisplayAutoRotationPreferences
IsImmersiveProcess SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory
GetSystemTimePreciseAsFileTime CreateFile2 CopyFile2 GetCurrentThreadStackLimits
GetOverlappedResultEx SetThreadInformation GetThreadInformation SetThreadDescription
GetThreadDescription WaitOnAddress WakeByAddressSingle WakeByAddressAll PrefetchVirtualMemory
VirtualAllocFromApp MapViewOfFileFromApp CreateFileMappingFromApp GetCurrentPackageId
GetCurrentPackageFullName GetPackageFamilyName GetFirmwareType GetProcessMitigationPolicy
SetProcessMitigationPolicy CoWaitForMultipleObjects SHGetKnownFolderIDList'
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
    # Imported by name: the lines of the import tables that end in a function name.
    functions=$(printf '%s\n' "$table" | sed -n '/^The Import Tables/,/^The Export Tables\|^PE File Base Relocations\|^The Function Table/p' |
        sed -n 's/^[[:space:]]*[0-9a-fA-F]\{1,16\}[[:space:]]\+[0-9]\+[[:space:]]\+\([A-Za-z_][A-Za-z0-9_@]*\)$/\1/p' | sort -u)
    [ -n "$functions" ] || { echo "$exe: no imported function found"; bad=1; }
    for function in $newer; do
        if printf '%s\n' "$functions" | grep -qx "$function"; then
            echo "$exe: imports $function, which Windows 7 does not have: look it up at run time"
            bad=1
        fi
    done
    # The header's subsystem version: Windows refuses a program that asks for a newer one.
    subsystem=$(printf '%s\n' "$table" | sed -n 's/^MajorSubsystemVersion[[:space:]]\+//p;s/^MinorSubsystemVersion[[:space:]]\+//p' | tr '\n' ' ')
    read -r major minor <<<"$subsystem"
    if [ -z "${major:-}" ] || [ "$major" -gt 6 ] || { [ "$major" -eq 6 ] && [ "${minor:-0}" -gt 1 ]; }; then
        echo "$exe: its header asks for Windows subsystem version ${major:-?}.${minor:-?}, newer than Windows 7 (6.1)"
        bad=1
    fi
    if [ $bad -eq 0 ]; then echo "$exe: imports only KnownDLLs and nothing newer than Windows 7:" $dlls; else status=1; fi
done
exit $status
