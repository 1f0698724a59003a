#!/usr/bin/env bash
# Builds and runs every test, and says at the end what each part cost:
#   the lint and format checks;
#   clang, debug, under AddressSanitizer and UndefinedBehaviorSanitizer: every test, a short
#     monkey, the fuzzers over their corpora and briefly beyond;
#   g++, release (what ships): every test, the long monkey;
#   the web build (Emscripten) in Debian's Chromium at a phone's size.
#
#   tools/test.sh          the above (under six minutes on two cores)
#   tools/test.sh --long   then the monkey's long run under the sanitizers and each fuzzer for
#                          ten minutes from its own optimised build
set -euo pipefail
cd "$(dirname "$0")/.."
long=0
case "${1:-}" in
    "") ;;
    --long) long=1 ;;
    *)
        echo "usage: tools/test.sh [--long]" >&2
        exit 2
        ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)

costs=()
part() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "== $name"
    "$@" || status=$?
    costs+=("$(printf '  %-46s %4d s' "$name" $((SECONDS - start)))")
    return "$status"
}
build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}
monkey() {
    # Each run has a watchdog of its own; the timeout ends the whole run, naming what was going.
    "build/$1/tools/monkey/kvelmo_monkey" --jobs "$jobs" --out "build/$1" "${@:2}"
}

part "lint and format" tools/check-format.sh
part "build: sanitizers (clang)" build sanitize
part "tests: sanitizers" ctest --preset sanitize -j "$jobs"
# A short monkey under the sanitizers, every way of playing: the long run is in release below.
part "monkey: sanitizers, 2 seeds" monkey sanitize --seeds 3,4 --events 3000 --timeout 300
# The fuzzers replay every seed of their corpus, then run briefly; --long runs them for long.
part "fuzzers: corpora, then 3 s each" env FUZZ_BUILD=build/sanitize FUZZ_SECONDS=3 \
    FUZZ_JOBS="$jobs" tools/fuzz.sh
# The release half runs beside the web build and the browser tests, at a lower priority: the
# tests mostly wait on the game's animations and leave half of two cores idle. Its output
# comes after theirs.
release() {
    renice -n 10 -p "$BASHPID" >/dev/null
    costs=()
    part "build: release (g++)" build release
    part "tests: release" ctest --preset release -j "$jobs"
    # 100,000 events on fixed seeds, and a tenth as many in each run of several driver
    # processes (two stores, two processes on one store, a full store).
    part "monkey: release, 4 seeds" monkey release --seeds 1-4 --events 25000 --timeout 300
    printf '%s\n' "${costs[@]}" >"$half/costs"
}
half=$(mktemp -d)
trap 'rm -rf "$half"' EXIT
release >"$half/log" 2>&1 &
released=$!
web_status=0
part "build: web (Emscripten)" build web || web_status=$?
if [ "$web_status" -eq 0 ]; then
    part "web: browser tests" tools/web-test.sh || web_status=$?
fi
release_status=0
wait "$released" || release_status=$?
echo "== the release half (g++), run beside the web build and its tests"
cat "$half/log"
[ "$release_status" -eq 0 ] || { echo "test: the release half failed" >&2; exit 1; }
[ "$web_status" -eq 0 ] || { echo "test: the browser tests failed" >&2; exit 1; }
mapfile -t release_costs <"$half/costs"
costs+=("${release_costs[@]}")
if [ "$long" = 1 ]; then
    part "long: monkey, sanitizers, 4 seeds" monkey sanitize --seeds 1-4 --events 25000 \
        --timeout 1800
    part "long: fuzzers, 600 s each" env FUZZ_SECONDS=600 tools/fuzz.sh
fi

echo "test: all passed in $SECONDS s:"
printf '%s\n' "${costs[@]}"
