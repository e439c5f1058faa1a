#!/usr/bin/env bash
# Builds the release programs (i686, for 32-bit Windows) and writes the portable package
# build/package/qeshshell-portable.zip: one folder "qeshshell" with qeshshell.exe,
# listedit.exe, the demo catalogue (ini and icon folders) and the read-me files.
#
#   QESH_BUILD_DIR=dir  build there (i686 toolchain) instead of the win32 preset's folder
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ -n "${QESH_BUILD_DIR:-}" ]; then
    build=$QESH_BUILD_DIR
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DQESH_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target qeshshell listedit
else
    build=$root/build/win32
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 --target qeshshell listedit
fi

shell_exe=$(find "$build/src" -name qeshshell.exe -type f | head -n 1)
editor_exe=$(find "$build/src" -name listedit.exe -type f | head -n 1)
for exe in "$shell_exe" "$editor_exe"; do
    [ -n "$exe" ] || { echo "package: a program was not built" >&2; exit 1; }
    # The package is for 32-bit Windows: refuse anything else.
    i686-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-i386' || { echo "package: $exe is not i686" >&2; exit 1; }
done
# A packaged program imports KnownDLLs only: users unpack it among other files.
"$root/scripts/check-imports.sh" "$shell_exe" "$editor_exe" >/dev/null || {
    "$root/scripts/check-imports.sh" "$shell_exe" "$editor_exe" >&2; exit 1; }

out=$root/build/package
stage=$out/qeshshell
rm -rf "$stage" "$out/qeshshell-portable.zip"
mkdir -p "$stage"
cp "$shell_exe" "$editor_exe" "$stage/"
# Symbols are of no use to users and double the size.
i686-w64-mingw32-strip "$stage/qeshshell.exe" "$stage/listedit.exe"
cp -r demo/ini demo/icon "$stage/"
# Notepad on every Windows reads UTF-8 with a byte-order mark and CR LF line ends.
for readme in package/README-zh.txt package/README-en.txt; do
    { printf '\xef\xbb\xbf'; sed 's/\r$//; s/$/\r/' "$readme"; } >"$stage/$(basename "$readme")"
done

# The commit's time for every entry, so the same sources give the same zip.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
python3 - "$out" "$stamp" <<'PY'
import os, sys, time, zipfile
out, stamp = sys.argv[1], int(sys.argv[2])
date = time.gmtime(max(stamp, 315532800))[:6]  # zip dates start in 1980
with zipfile.ZipFile(os.path.join(out, "qeshshell-portable.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for folder, dirs, files in os.walk(os.path.join(out, "qeshshell")):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            info = zipfile.ZipInfo(os.path.relpath(path, out).replace(os.sep, "/"), date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as f:
                z.writestr(info, f.read())
PY
echo "package: $out/qeshshell-portable.zip"
python3 -m zipfile -l "$out/qeshshell-portable.zip"
