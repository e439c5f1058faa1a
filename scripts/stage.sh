#!/usr/bin/env bash
# Stages the program with the demo catalogue: STAGE/qeshshell.exe, STAGE/ini, STAGE/icon.
# The program is started with STAGE as its working directory.
set -euo pipefail
stage=$1
exe=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$stage"
cp "$exe" "$stage/"
rm -rf "$stage/ini" "$stage/icon"
cp -r "$root/demo/ini" "$root/demo/icon" "$stage/"
