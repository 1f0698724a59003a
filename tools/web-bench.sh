#!/usr/bin/env bash
# Builds the web preset, serves it on a free port and prints the web build's figures from
# Chromium at a phone's size: the time of a key press with an empty store and with five years
# of history (KVELMO_BENCH=keys: that alone); for each language the bytes that came before the first frame and
# before the day could be played (gzip, file by file, with when each came), the times from
# navigation to both, the frame time of a row reveal, the frames an idle page draws. Figures,
# not pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
tmp=$(mktemp -d)
python3 tools/web/serve.py build/web/site --port 0 --port-file "$tmp/port" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
cd tests/browser
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --prefer-offline >/dev/null
KVELMO_URL="http://127.0.0.1:$(cat "$tmp/port")/" KVELMO_SITE="$root/build/web/site" node bench.mjs
