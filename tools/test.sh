#!/usr/bin/env bash
# Builds and runs every test: a debug build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the format check.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
for preset in debug sanitize; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
tools/check-format.sh
