#!/usr/bin/env bash
# Builds the release programs for both kinds of Windows and writes two portable packages,
# named with the version both programs carry (res/version.h, read back from the programs'
# version resource by scripts/program-version.py):
#   build/package/qeshshell-VERSION-portable-x64.zip  x86_64, for 64-bit Windows 7 and later:
#                                                     the build the tests run (under 64-bit Wine)
#   build/package/qeshshell-VERSION-portable-x86.zip  i686, for 32-bit Windows 7 and later (it
#                                                     runs on 64-bit Windows too); built and
#                                                     checked, but not run here: these machines
#                                                     run no 32-bit code
# Each holds one folder of the zip's name with qeshshell.exe, listedit.exe, the sample
# catalogue for Windows (demo/windows: its lists, the pictures they name, the demo's
# settings and engine pictures) and the read-me files, which say the version and which
# package is which.
#
#   QESH_BUILD_DIR=dir  build there (dir/win64 and dir/win32) instead of the presets' folders
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# build_programs ARCH: builds qeshshell and listedit for ARCH (win64 or win32) and prints
# the build folder.
build_programs() {
    local preset=$1 toolchain build_type
    # The presets' build types: the x86_64 programs as the tests build them.
    case $preset in
        win64) toolchain=cmake/mingw-x86_64.cmake build_type=RelWithDebInfo ;;
        win32) toolchain=cmake/mingw-i686.cmake build_type=MinSizeRel ;;
    esac
    if [ -n "${QESH_BUILD_DIR:-}" ]; then
        local build=$QESH_BUILD_DIR/$preset
        cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=$toolchain \
            -DCMAKE_BUILD_TYPE=$build_type -DQESH_BUILD_TESTS=OFF >/dev/null
        cmake --build "$build" --target qeshshell listedit >&2
        echo "$build"
    else
        # The win64 preset is the one the tests run: the package takes its programs as tested.
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" --target qeshshell listedit >&2
        echo "$root/build/$preset"
    fi
}

out=$root/build/package
mkdir -p "$out"
# The commit's time for every entry, so the same sources give the same zip.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)

# The sample catalogue for Windows: its lists, the pictures they name (from the demo's icon
# folder, which holds both catalogues' pictures), and the demo's settings and engine pictures.
# stage_sample FOLDER
stage_sample() {
    local stage=$1 file
    mkdir -p "$stage/ini" "$stage/icon"
    cp demo/windows/ini/*.ini "$stage/ini/"
    for file in main.ini baidu.ico gougou.ico google.gif sogou.gif ZD.gif; do
        cp "demo/ini/$file" "$stage/ini/"
    done
    python3 - demo/windows/ini <<'PY' | while IFS= read -r file; do cp "demo/icon/$file" "$stage/icon/"; done
import pathlib, sys
ini = pathlib.Path(sys.argv[1])
names = set()
for list_file in sorted(ini.glob('*.ini')):
    lines = list_file.read_bytes().decode('gbk').split('\r\n')
    if list_file.name == 'ItemList.ini':
        names.update(line.split('|')[1] for line in lines[1:] if line.count('|') >= 1)
    else:
        names.update(line.split('=', 1)[1].split('|')[1] for line in lines if '=' in line)
print('\n'.join(sorted(name for name in names if name)))
PY
}

# package ARCH NAME FORMAT STRIP: one zip of the programs of ARCH.
package() {
    local preset=$1 name=$2 format=$3 strip=$4 build shell_exe editor_exe exe
    build=$(build_programs "$preset")
    shell_exe=$(find "$build/src" -name qeshshell.exe -type f | head -n 1)
    editor_exe=$(find "$build/src" -name listedit.exe -type f | head -n 1)
    for exe in "$shell_exe" "$editor_exe"; do
        [ -n "$exe" ] || { echo "package: a program was not built" >&2; exit 1; }
        # Each package holds the kind of program its name says: refuse anything else.
        x86_64-w64-mingw32-objdump -f "$exe" | grep -q "file format $format" ||
            { echo "package: $exe is not $format" >&2; exit 1; }
    done
    # A packaged program imports KnownDLLs only (users unpack it among other files) and
    # nothing Windows 7 lacks.
    "$root/scripts/check-imports.sh" "$shell_exe" "$editor_exe" >/dev/null || {
        "$root/scripts/check-imports.sh" "$shell_exe" "$editor_exe" >&2; exit 1; }

    # Both programs carry one version; the zip, its folder and the read-me files say it.
    local version
    version=$(python3 "$root/scripts/program-version.py" "$shell_exe" "$editor_exe")
    name=${name/@VERSION@/$version}

    local work=$out/$name stage
    stage=$work/$name
    rm -rf "$work" "$out/$name.zip"
    mkdir -p "$stage"
    cp "$shell_exe" "$editor_exe" "$stage/"
    # Symbols are of no use to users and double the size.
    $strip "$stage/qeshshell.exe" "$stage/listedit.exe"
    stage_sample "$stage"
    # Notepad on every Windows reads UTF-8 with a byte-order mark and CR LF line ends. The
    # read-me says which package this is.
    local readme this
    for readme in package/README-zh.txt package/README-en.txt; do
        case "$readme:$preset" in
            *zh.txt:win64) this="本压缩包：$name.zip（64 位，本项目的测试运行的就是这个版本）。" ;;
            *zh.txt:win32) this="本压缩包：$name.zip（32 位）。" ;;
            *en.txt:win64) this="This package: $name.zip (64-bit, the build the project's tests run)." ;;
            *en.txt:win32) this="This package: $name.zip (32-bit)." ;;
        esac
        { printf '\xef\xbb\xbf'
          sed "s/\r\$//; s|^@THIS_PACKAGE@\$|$this|; s|@VERSION@|$version|g; s/\$/\r/" "$readme"; } >"$stage/$(basename "$readme")"
        # A read-me that still holds a placeholder would show it to the user.
        ! grep -q '@[A-Z_]*@' "$stage/$(basename "$readme")" ||
            { echo "package: $readme holds a placeholder the script does not fill" >&2; exit 1; }
    done

    python3 - "$work" "$out/$name.zip" "$stamp" "$name" <<'PY'
import os, sys, time, zipfile
work, target, stamp, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
date = time.gmtime(max(stamp, 315532800))[:6]  # zip dates start in 1980
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for folder, dirs, files in os.walk(os.path.join(work, top)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            info = zipfile.ZipInfo(os.path.relpath(path, work).replace(os.sep, "/"), date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as f:
                z.writestr(info, f.read())
PY
    echo "package: $out/$name.zip"
    python3 -m zipfile -l "$out/$name.zip"
}

package win64 qeshshell-@VERSION@-portable-x64 pei-x86-64 x86_64-w64-mingw32-strip
package win32 qeshshell-@VERSION@-portable-x86 pei-i386 i686-w64-mingw32-strip
