#!/usr/bin/env bash
# What the windowed game costs while nobody plays: it runs under xvfb-run for a while and
# the script reports its CPU use (utime + stime from /proc/PID/stat, in % of one core) and
# its resident memory (VmRSS). Targets: under 1 % and under 60 MB.
#   bench/idle_cpu.sh [BINARY] [SECONDS]   (default build/release/kvelmo, 10 s)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/kvelmo}
secs=${2:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export KV_BIN=$bin KV_SECS=$secs KV_STORE=$tmp/idle.db
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$KV_BIN" --store "$KV_STORE" &
    pid=$!
    sleep 2  # start-up and the first animations are not idle
    ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
    t0=$(ticks); s0=$(date +%s.%N)
    sleep "$KV_SECS"
    t1=$(ticks); s1=$(date +%s.%N)
    rss=$(awk "/VmRSS/ { print \$2 }" /proc/$pid/status)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    hz=$(getconf CLK_TCK)
    awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" -v rss="$rss" "BEGIN {
        printf \"idle CPU: %.2f %% of one core over %.1f s\n\", 100 * t / hz / (b - a), b - a
        printf \"resident memory: %.1f MB\n\", rss / 1024 }"
'
