#!/usr/bin/env bash
# Builds the core and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset, clang) and runs the tests; any report fails the test that raised it.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

cmake --preset asan >/dev/null || exit 1
cmake --build --preset asan || exit 1
ctest --preset asan -j "$(nproc)"
