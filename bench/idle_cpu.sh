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
# The window's reminder goes to a folder of ours: a benchmark never touches the session's timers.
export KVELMO_REMINDER_DIR=$tmp/reminder
mkdir -p "$KVELMO_REMINDER_DIR"

# The driver first, on the same store: a returning player past the first start who has
# answered the banner's consent form (no to personal ads). Then, on a
# copy, where the window's taps land at its size: the keys of six guesses, Enter, the close
# button of the finished day's panel, each panel's button and its close button.
printf '%s\n' 'load 3' 'wait 3' 'set-int adsConsent 2' 'quit' |
    "$bin" --headless --store "$tmp/idle.db" >/dev/null
cp "$tmp/idle.db" "$tmp/tour.db"
words="BAHNO CHATA BARVA BEDNA BOUDA BUNDA"
{
    echo 'screen-size 480 900'
    echo 'load 3'
    echo 'wait 3'
    for w in $words; do
        for ((i = 0; i < ${#w}; i++)); do
            echo "rect keyboard[${w:i:1}]"
        done
        echo 'rect keyboard[Enter]'
        echo "type $w"
        echo 'press Enter'
        echo 'wait 3'
    done
    echo 'rect Close'
    echo 'press Close'
    echo 'wait 1'
    for b in MenuButton HelpButton StatsButton CalendarIcon; do
        echo "rect $b"
        echo "press $b"
        echo 'wait 1'
        echo 'rect Close'
        echo 'press Close'
        echo 'wait 1'
    done
    echo quit
} | "$bin" --headless --store "$tmp/tour.db" > "$tmp/taps"

export KV_BIN=$bin KV_SECS=$secs KV_STORE=$tmp/idle.db KV_WAKES=$tmp/wakes KV_TOUR=$tour \
    KV_TAPS=$tmp/taps KV_WORDS=$words
# The inner script expands its own variables.
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    KVELMO_COUNT_WAKES=$KV_WAKES "$KV_BIN" --store "$KV_STORE" &
    pid=$!
    sleep 2  # start-up and the first animations are not idle
    ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
    rss() { awk "/VmRSS/ { print \$2 }" /proc/$pid/status; }
    t0=$(ticks); s0=$(date +%s.%N); read -r w0 c0 < "$KV_WAKES"
    sleep "$KV_SECS"
    t1=$(ticks); s1=$(date +%s.%N); read -r w1 c1 < "$KV_WAKES"
    idle=$(rss)
    hz=$(getconf CLK_TCK)
    awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" -v rss="$idle" \
        -v w="$((w1 - w0))" -v c="$((c1 - c0))" "BEGIN {
        printf \"idle CPU: %.2f %% of one core over %.1f s\n\", 100 * t / hz / (b - a), b - a
        printf \"resident memory: %.1f MB\n\", rss / 1024
        printf \"wake-ups: %.0f per minute\n\", 60 * w / (b - a)
        printf \"wake-ups that changed nothing on screen: %.0f per minute\n\", 60 * (w - c) / (b - a) }"
    if [ "$KV_TOUR" != "--no-tour" ]; then
        wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
        tap() {  # the centre of x,y,w,h, from the next line of the driver
            local rect x y w h
            read -r rect <&3
            case $rect in *,*,*,*) ;; *) echo "tour: $rect" >&2; return ;; esac
            IFS=, read -r x y w h <<< "$rect"
            xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)) click 1
            sleep "$1"
        }
        exec 3< "$KV_TAPS"
        for word in $KV_WORDS; do
            for ((i = 0; i < ${#word}; i++)); do tap 0.3; done
            tap 3  # Enter, and the row revealed
        done
        tap 1  # the finished day'"'"'s panel closed
        for panel in 1 2 3 4; do
            tap 1.5
            tap 1.5
        done
        sleep 2
        awk -v rss="$(rss)" "BEGIN { printf \"resident memory after a day and every panel: %.1f MB\n\", rss / 1024 }"
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
'
if [ "$tour" != "--no-tour" ]; then
    played=$(printf '%s\n' 'store-float playedGames' quit | "$bin" --headless --store "$tmp/idle.db")
    [ "$played" = "1" ] || echo "the tour did not finish the day (games played: $played)" >&2
fi
