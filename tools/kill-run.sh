#!/usr/bin/env bash
# The long kill run: the kill test with KILLS kills (1,000 unless told) over every screen,
# shared among JOBS runs at once, each with a seed of its own. Any store left inconsistent
# fails the run, with the session and step it was killed in.
#
#   tools/kill-run.sh [BUILD_DIR]        build/sanitize unless told; any build with the tests
#   KILLS=5000 JOBS=4 SEED=7 tools/kill-run.sh build/release
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/sanitize}
kills=${KILLS:-1000}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
seed=${SEED:-1}
tests="$build/kvelmo_tests"
[ -x "$tests" ] || { echo "kill-run: no $tests; build it first" >&2; exit 2; }

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
per=$(( (kills + jobs - 1) / jobs ))
start=$(date +%s)
pids=()
for j in $(seq 1 "$jobs"); do
    KVELMO_KILLS=$per KVELMO_KILL_SECONDS=864000 KVELMO_KILL_SEED=$((seed * 1000 + j)) \
        "$tests" --gtest_filter='KillAtAnyMoment.*' >"$logs/$j.log" 2>&1 &
    pids+=($!)
done
failed=0
for j in $(seq 1 "$jobs"); do
    if ! wait "${pids[$((j - 1))]}"; then
        failed=$((failed + 1))
        echo "kill-run: run $j (seed $((seed * 1000 + j))) failed:"
        grep -v '^\[' "$logs/$j.log" | head -20
    fi
done
secs=$(( $(date +%s) - start ))
# Each run prints "kills: N, start screen N, daily game N, ...": add them up.
cat "$logs"/*.log | grep '^kills: ' | tr ',' '\n' | sed 's/^ *//' |
    awk -v secs="$secs" -v runs="$jobs" -v failed="$failed" '
        { n = $NF; $NF = ""; sub(/ $/, ""); sub(/^kills:/, "kills"); sum[$0] += n; if (!($0 in seen)) { seen[$0] = 1; order[++k] = $0 } }
        END {
            printf "kill-run: %d kills in %d s over %d runs, %d failing\n", sum["kills"], secs, runs, failed
            for (i = 2; i <= k; i++) printf "  %s: %d\n", order[i], sum[order[i]]
        }'
[ "$failed" -eq 0 ]
