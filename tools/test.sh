#!/usr/bin/env bash
# Builds and runs every test: a debug build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the monkey and the fuzzers under both, the web build's browser
# tests, then the format check.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
for preset in debug sanitize; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
# The monkey under the sanitizers: 100,000 events on fixed seeds, and a tenth as many in each
# run of several driver processes (two stores, two processes on one store, a full store); any
# report fails the run.
build/sanitize/tools/monkey/kvelmo_monkey --seeds 1-4 --events 25000 --jobs "$jobs" \
    --out build/sanitize
# The fuzzers (clang's libFuzzer, under both sanitizers) for a fixed time each.
FUZZ_SECONDS=20 tools/fuzz.sh
# The web build in Debian's Chromium at a phone's size.
tools/web-test.sh
tools/check-format.sh
