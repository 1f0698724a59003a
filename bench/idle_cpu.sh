#!/usr/bin/env bash
# What the windowed game costs while nobody plays: it runs under xvfb-run for a while and
# the script reports its CPU use (utime + stime from /proc/PID/stat, in % of one core), its
# resident memory (VmRSS) and how often its loop wakes (KVELMO_COUNT_WAKES). Then, unless
# told not to, it plays a day and opens every panel and the calendar with xdotool, and reports
# the resident memory after that.
# Goals: under 0.2 % of one core; one wake-up a second while the countdown runs (60 a minute)
# and none between its changes; under 30 MB resident after the tour.
#   bench/idle_cpu.sh [BINARY] [SECONDS] [--no-tour]   (default build/release/kvelmo, 10 s)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/kvelmo}
secs=${2:-10}
tour=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The same store through the driver first: a returning player past the first start, and where
# the buttons and the panels' close buttons are at the window's size.
rects=$(printf '%s\n' 'screen-size 480 900' 'load 3' 'wait 3' \
    'rect MenuButton' 'press MenuButton' 'wait 1' 'rect Close' 'press Close' 'wait 1' \
    'rect HelpButton' 'press HelpButton' 'wait 1' 'rect Close' 'press Close' 'wait 1' \
    'rect StatsButton' 'press StatsButton' 'wait 1' 'rect Close' 'press Close' 'wait 1' \
    'rect CalendarIcon' 'press CalendarIcon' 'wait 1' 'rect Close' 'press Close' 'wait 1' \
    'quit' | "$bin" --headless --store "$tmp/idle.db" | tr '\n' ' ')

export KV_BIN=$bin KV_SECS=$secs KV_STORE=$tmp/idle.db KV_WAKES=$tmp/wakes KV_TOUR=$tour \
    KV_RECTS=$rects
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    KVELMO_COUNT_WAKES=$KV_WAKES "$KV_BIN" --store "$KV_STORE" &
    pid=$!
    sleep 2  # start-up and the first animations are not idle
    ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
    rss() { awk "/VmRSS/ { print \$2 }" /proc/$pid/status; }
    t0=$(ticks); s0=$(date +%s.%N); w0=$(cat "$KV_WAKES")
    sleep "$KV_SECS"
    t1=$(ticks); s1=$(date +%s.%N); w1=$(cat "$KV_WAKES")
    idle=$(rss)
    hz=$(getconf CLK_TCK)
    awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" -v rss="$idle" \
        -v w="$((w1 - w0))" "BEGIN {
        printf \"idle CPU: %.2f %% of one core over %.1f s\n\", 100 * t / hz / (b - a), b - a
        printf \"resident memory: %.1f MB\n\", rss / 1024
        printf \"wake-ups: %.0f per minute\n\", 60 * w / (b - a) }"
    if [ "$KV_TOUR" != "--no-tour" ]; then
        wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
        click() {  # the centre of x,y,w,h
            IFS=, read -r x y w h <<< "$1"
            xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)) click 1
            sleep 1
        }
        for word in BAHNO CHATA BARVA BEDNA BOUDA BUNDA; do
            xdotool type --window "$wid" --delay 40 "$word"
            xdotool key --window "$wid" Return
            sleep 2.5
        done
        # A finished day shows its panel: Escape is the back key, which closes it.
        xdotool key --window "$wid" Escape
        sleep 1
        set -- $KV_RECTS
        while [ $# -ge 2 ]; do
            click "$1"
            click "$2"
            shift 2
        done
        sleep 1
        awk -v rss="$(rss)" "BEGIN { printf \"resident memory after a day and every panel: %.1f MB\n\", rss / 1024 }"
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
'
