#!/usr/bin/env bash
# Builds the web preset, serves it on a free port and runs the browser tests in Debian's
# Chromium at a phone's size.
#   tools/web-test.sh                 build, serve, test
#   tools/web-test.sh --screenshots   also redraw the README's pictures, docs/web-*.png, and the
#                                     manifest's, platform/web/site/screenshots/*.png
#   tools/web-test.sh store.test.mjs  only these files of tests/browser
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
shots=""
[ "${1:-}" = "--screenshots" ] && { shots="$root/docs"; shift; }
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(play.test.mjs back.test.mjs store.test.mjs load.test.mjs update.test.mjs site.test.mjs a11y.test.mjs)
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

tmp=$(mktemp -d)
python3 tools/web/serve.py build/web/site --port 0 --port-file "$tmp/port" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
[ -s "$tmp/port" ] || { echo "web-test: the server did not start" >&2; exit 1; }

cd tests/browser
# A test that hangs fails after two minutes, naming itself, instead of holding the run.
# The pinned playwright-core from the npm registry (no browser download: Debian's Chromium).
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --prefer-offline >/dev/null
KVELMO_URL="http://127.0.0.1:$(cat "$tmp/port")/" KVELMO_SITE="$root/build/web/site" KVELMO_SHOTS="$shots" \
    node --test --test-concurrency=1 --test-timeout=120000 "${files[@]}"
# The installed app's pictures of itself (the manifest's screenshots), with the README's.
[ -z "$shots" ] || KVELMO_URL="http://127.0.0.1:$(cat "$tmp/port")/" node app-shots.mjs
