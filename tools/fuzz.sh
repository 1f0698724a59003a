#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang under AddressSanitizer and UBSan, in
# build/fuzz, and runs each from its seed corpus (every seed replayed first) for a fixed time.
# Fails on any crash, report, leak or hang, and on a fuzzer that does not end in time.
#   tools/fuzz.sh                          every target, 20 s each
#   FUZZ_SECONDS=600 tools/fuzz.sh store   one target for longer
#   FUZZ_BUILD=build/sanitize tools/fuzz.sh   the targets of that build (the test command's
#                                          sanitizer build holds them), built there, no configure
#   FUZZ_JOBS=2 tools/fuzz.sh              two targets at a time
# New inputs and failing ones stay in build/fuzz (corpus/, artifacts/); fuzz/corpus/ is only
# read. To replay a failure: build/fuzz/fuzz/fuzz_<target> build/fuzz/artifacts/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
# Replaying a corpus grown by long runs takes a while before the timed run starts.
grace="${FUZZ_GRACE:-120}"
all=(layout wordlist caesar store progress)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

if [ -n "${FUZZ_BUILD:-}" ]; then
    build=$FUZZ_BUILD
else
    build=build/fuzz
    # -O2: the fuzzers run far more inputs per second than at -O0 and still keep line numbers.
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKVELMO_SANITIZE=ON -DKVELMO_FUZZ=ON -DKVELMO_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# One target: its status goes to $build/$t.status, what it printed to $build/$t.out.
fuzz_one() {
    local t=$1 status=0
    local work="$build/corpus/$t"
    mkdir -p "$work" "$build/artifacts"
    local extra=()
    if [ -f "fuzz/$t.dict" ]; then extra+=("-dict=fuzz/$t.dict"); fi
    # libFuzzer's own -timeout catches one slow input; this catches the fuzzer itself stuck.
    timeout -k 10 "$((seconds + grace))" "$build/fuzz/fuzz_$t" "$work" "fuzz/corpus/$t" \
        -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 "${extra[@]}" \
        2>"$build/$t.log" || status=$?
    {
        echo "== fuzz_$t: its corpus, then ${seconds}s"
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            echo "fuzz_$t: still running after $((seconds + grace)) s, stopped; it was at:"
            grep -E '^#[0-9]+|INFO: (Loading|seed corpus)' "$build/$t.log" | tail -n 3 || true
            tail -n 20 "$build/$t.log"
        elif [ "$status" -ne 0 ]; then
            tail -n 60 "$build/$t.log"
        else
            grep -E '^stat::number_of_executed_units|^#[0-9]+\s+(INITED|DONE)' "$build/$t.log" || true
        fi
    } >"$build/$t.out"
    echo "$status" >"$build/$t.status"
}

# FUZZ_JOBS targets at a time (1): each fuzzer keeps to one core.
parallel="${FUZZ_JOBS:-1}"
running=0
for t in "${targets[@]}"; do
    rm -f "$build/$t.status"
    fuzz_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
failed=()
for t in "${targets[@]}"; do
    cat "$build/$t.out"
    status=$(cat "$build/$t.status" 2>/dev/null || echo 1)
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        failed+=("$t (out of time)")
    elif [ "$status" -ne 0 ]; then
        failed+=("$t")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts, logs in $build/<target>.log)" >&2
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets replayed their corpus and ran ${seconds}s each without a report"
