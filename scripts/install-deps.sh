#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages when any is missing.
#   install-deps.sh          everything (the run command and the screenshot scripts)
#   install-deps.sh build    what the 64-bit Windows build needs
#   install-deps.sh rest     the rest of what the tests use: Wine and its display, the
#                            sanitizers' compiler, the 32-bit build
# (the test command installs "rest" while the first build runs).
set -euo pipefail
# Only what the test command (scripts/test-all.sh) and the run command
# (scripts/run-demo.sh) use.
build=(
    # builds: CMake and Ninja, GoogleTest's sources (the host compiler, for the native
    # preset only, is not among them: the core's native tests build with clang, below)
    cmake ninja-build googletest
    # the 64-bit Windows build, in the posix thread model the toolchain files name (the
    # packages without "-posix" bring the win32 model's compilers too, 57 MB more each)
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    # the pinyin table made at build time: its generator and the dictionary it reads
    python3 golang-github-mozillazg-go-pinyin-dev
    # pgrep: the test command ends what it started in the background
    procps
)
rest=(
    # Wine tests and the demo: Wine, a private display, the zh_CN locale and a CJK font
    wine wine64 xvfb locales fonts-wqy-microhei
    # the never-opened test's file watch
    inotify-tools
    # the sanitizer and fuzz runs, and llvm-symbolizer for their reports
    clang libclang-rt-14-dev llvm
    # the 32-bit release build, which the test command builds beside the Windows tests
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686
)
# Only for the run command and the screenshot scripts: the demo's screenshot.
demo=(imagemagick)
case ${1:-all} in
    build) packages=("${build[@]}") ;;
    rest) packages=("${rest[@]}") ;;
    all) packages=("${build[@]}" "${rest[@]}" "${demo[@]}") ;;
    *) echo "usage: $0 [build|rest|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# The package lists that a first call fetched this hour serve a second one; lists too old
# for an install are fetched again.
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -60 -print -quit 2>/dev/null)" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
fi
if ! "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null; then
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
