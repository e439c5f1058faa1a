#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages when any is missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ googletest
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    wine wine64 xvfb xdotool locales fonts-wqy-microhei imagemagick
    clang libclang-rt-14-dev llvm python3 inotify-tools
    golang-github-mozillazg-go-pinyin-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
