#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang under AddressSanitizer and UBSan, in
# build/fuzz, and runs each for a fixed time from its seed corpus. Fails on any crash, report,
# leak or hang.
#   tools/fuzz.sh                        every target, 20 s each
#   FUZZ_SECONDS=600 tools/fuzz.sh store   one target for longer
# New inputs and failing ones stay in build/fuzz (corpus/, artifacts/); fuzz/corpus/ is only
# read. To replay a failure: build/fuzz/fuzz/fuzz_<target> build/fuzz/artifacts/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
build=build/fuzz
all=(layout wordlist caesar store progress)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

# -O2: the fuzzers run far more inputs per second than at -O0 and still keep line numbers.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKVELMO_SANITIZE=ON -DKVELMO_FUZZ=ON -DKVELMO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

failed=()
for t in "${targets[@]}"; do
    work="$build/corpus/$t"
    mkdir -p "$work" "$build/artifacts"
    extra=()
    if [ -f "fuzz/$t.dict" ]; then extra+=("-dict=fuzz/$t.dict"); fi
    echo "== fuzz_$t for ${seconds}s"
    if ! "$build/fuzz/fuzz_$t" "$work" "fuzz/corpus/$t" -max_total_time="$seconds" \
        -max_len=4096 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$t-" \
        -print_final_stats=1 "${extra[@]}" 2>"$build/$t.log"; then
        tail -n 60 "$build/$t.log"
        failed+=("$t")
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$build/$t.log" || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts, logs in $build/<target>.log)" >&2
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s each without a report"
