#!/usr/bin/env bash
# Every speed and memory figure of the game beside its floor or goal, one line each:
# start-up against a process that only reads the same files, the calendar, the painted
# frames and the idle window. A figure that cannot be taken here prints "n/a".
#   bench/figures.sh [BUILD_DIR]
# Without BUILD_DIR it builds build/release (release, benchmarks on). IDLE_SECONDS (default
# 60) is how long the idle window is watched; 0 leaves it out.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build=${1:-}
if [ -z "$build" ]; then
    build=build/release
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVELMO_BENCH=ON >/dev/null &&
        cmake --build "$build" -j "$(nproc)" >/dev/null ||
        echo "figures: the release build failed; figures from what is there" >&2
fi
idle_secs=${IDLE_SECONDS:-60}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A line of FILE that starts with PREFIX, without the prefix; empty when there is none.
field() { sed -n "s/^$2//p" "$1" 2>/dev/null | head -n 1; }

echo "== start (release, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
# The driver's own in-memory store, then a returning player's store file.
for store in --memory-store ""; do
    wall="" peak=""
    if [ -x "$build/kvelmo_start_bench" ] &&
        "$build/kvelmo_start_bench" $store >"$tmp/start" 2>"$tmp/start.err"; then
        wall=$(grep '^start wall' "$tmp/start")
        peak=$(grep '^start peak memory' "$tmp/start")
    fi
    kind=${store:+in-memory store}
    kind=${kind:-file store}
    echo "${wall:-start wall ($kind): n/a; goal < 10 ms and < 3x the floor}"
    echo "${peak:-start peak memory ($kind): n/a; goal < 10 MiB}"
done

# Google Benchmark's JSON to one line a benchmark: name, real time in ms.
times() {
    python3 -c '
import json, sys
try:
    data = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(0)
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in data.get("benchmarks", []):
    if b.get("run_type", "iteration") != "iteration" or "real_time" not in b:
        continue
    print(b["name"], "%.3f" % (b["real_time"] * scale.get(b.get("time_unit", "ns"), 1e-6)))
' "$1" 2>/dev/null
}
bench_json() {  # FILTER OUT
    [ -x "$build/kvelmo_bench" ] &&
        "$build/kvelmo_bench" --benchmark_filter="$1" --benchmark_format=json >"$2" 2>/dev/null
}

echo "== calendar"
bench_json '^(OpenBuilt|OneYearSwitch)/' "$tmp/cal.json"
times "$tmp/cal.json" >"$tmp/cal"
calendar_line() {  # NAME LABEL
    local t
    t=$(awk -v n="$1" '$1 == n { print $2 }' "$tmp/cal")
    echo "$2: ${t:-n/a}${t:+ ms}; goal < 2 ms"
}
calendar_line OpenBuilt/Game "calendar open, cells built already (game)"
calendar_line OpenBuilt/Painted "calendar open, cells built already (painted 480x900)"
calendar_line OneYearSwitch/Back "calendar year switch back (game)"
calendar_line OneYearSwitch/Forward "calendar year switch forward (game)"
calendar_line OneYearSwitch/BackPainted "calendar year switch back (painted 480x900)"
calendar_line OneYearSwitch/ForwardPainted "calendar year switch forward (painted 480x900)"

echo "== key press"
# A physical key's press up to the picture's layout, as the window took it before the front end
# and as the front end takes it: layout passes a press and microseconds a press.
bench_json '^(KeyPressThreeLayouts|FrontEndKeyPress)$' "$tmp/key.json"
python3 -c '
import json, sys
try:
    data = json.load(open(sys.argv[1]))
except Exception:
    data = {}
got = {b["name"]: b for b in data.get("benchmarks", []) if "layouts" in b}
for name, label in (("KeyPressThreeLayouts", "before the front end"),
                    ("FrontEndKeyPress", "through the front end")):
    b = got.get(name)
    if not b:
        print("key press %s: n/a; goal one layout pass" % label)
        continue
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}.get(b.get("time_unit", "ns"), 1e-3)
    print("key press %s: %.0f layout passes, %.1f us; goal one layout pass"
          % (label, b["layouts"], b["real_time"] * scale / 2))
' "$tmp/key.json"

echo "== frames"
# Every benchmark drawn at one of the two sizes of the goals.
bench_json '/(480/900|1080/2400)$' "$tmp/frames.json"
times "$tmp/frames.json" >"$tmp/frames"
if [ -s "$tmp/frames" ]; then
    while read -r name ms; do
        case $name in
        */1080/2400) goal=4 ;;
        *) goal=1 ;;
        esac
        echo "frame $name: $ms ms; goal < $goal ms"
    done <"$tmp/frames"
else
    echo "frame at 480x900: n/a; goal < 1 ms"
    echo "frame at 1080x2400: n/a; goal < 4 ms"
fi

echo "== idle window"
if [ "$idle_secs" != 0 ] && [ -x "$build/kvelmo" ]; then
    bench/idle_cpu.sh "$build/kvelmo" "$idle_secs" >"$tmp/idle" 2>"$tmp/idle.err"
fi
cpu=$(field "$tmp/idle" 'idle CPU: ')
rss=$(field "$tmp/idle" 'resident memory: ')
wake=$(field "$tmp/idle" 'wake-ups: ')
echo "idle CPU: ${cpu:-n/a}; goal < 0.2 % of one core over 60 s"
echo "idle resident memory: ${rss:-n/a}"
echo "idle wake-ups: ${wake:-n/a}; goal: one a second for the countdown, none between"
idle=$(field "$tmp/idle" 'wake-ups that changed nothing on screen: ')
toured=$(field "$tmp/idle" 'resident memory after a day and every panel: ')
echo "idle wake-ups that changed nothing: ${idle:-n/a}; goal 0"
echo "window resident after a day and every panel and the calendar: ${toured:-n/a}; goal < 30 MB"
