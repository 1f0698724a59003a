#!/usr/bin/env bash
# Builds the web preset, serves it on a free port and runs the browser tests in Debian's
# Chromium at a phone's size.
#   tools/web-test.sh                 build, serve, test
#   tools/web-test.sh --screenshots   also redraw the README's pictures, docs/web-*.png, and the
#                                     manifest's, platform/web/site/screenshots/*.png
#   tools/web-test.sh store.test.mjs  only these files of tests/browser, in Chromium only
#   tools/web-test.sh --grep 'back gesture' play.test.mjs   only the tests whose names match
# The whole run also plays engines.test.mjs in WebKit (WebKitGTK) and Firefox ESR after
# Chromium's suite; KVELMO_ENGINES names others ("" for none, "chromium" to check the tests).
# Chromium plays two files at a time (KVELMO_TEST_CONCURRENCY): its tests mostly wait on the
# game's animations, so two share two cores with room to spare.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
shots=""
only=()
while [ $# -gt 0 ]; do
    case $1 in
        --screenshots) shots="$root/docs" ;;
        --grep) only=("--test-name-pattern=$2"); shift ;;
        *) break ;;
    esac
    shift
done
files=("$@")
engines=""
[ ${#files[@]} -gt 0 ] || { files=(play.test.mjs back.test.mjs store.test.mjs load.test.mjs update.test.mjs site.test.mjs a11y.test.mjs)
    engines=${KVELMO_ENGINES-webkit firefox}; }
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
# The pinned playwright-core and puppeteer-core from the npm registry (no browser download:
# Debian's Chromium and Firefox ESR).
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 timeout 300 \
    npm ci --no-audit --no-fund --prefer-offline >/dev/null ||
    { echo "web-test: npm ci failed or did not end in 300 s" >&2; exit 1; }
# A step that does not end fails its test with what it waited for (lib.mjs), a test that hangs
# fails after two minutes naming itself, and the whole run ends in fifteen minutes, naming the
# test last begun (a hang in a hook, or in the browser's start or end).
status=0
KVELMO_URL="http://127.0.0.1:$(cat "$tmp/port")/" KVELMO_SITE="$root/build/web/site" KVELMO_SHOTS="$shots" \
    timeout -k 10 900 node --test --test-concurrency="${KVELMO_TEST_CONCURRENCY:-2}" --test-timeout=120000 "${only[@]}" "${files[@]}" |
    tee "$tmp/tap" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "web-test: the browser tests did not end in 900 s; the test last begun:" \
        "$(grep '# Subtest:' "$tmp/tap" | tail -n 1 | sed 's/^ *# Subtest: //')" >&2
fi
# The other engines once Chromium's suite is done, beside each other: each serves the site
# itself, a fresh origin a test. Beside Chromium's two files at a time (and the release build
# of tools/test.sh) WebKit was starved past its waits on two cores.
declare -A running=()
for engine in $engines; do
    KVELMO_ENGINE=$engine KVELMO_SITE="$root/build/web/site" PUPPETEER_SKIP_DOWNLOAD=1 \
        timeout -k 10 900 node --test --test-timeout=120000 engines.test.mjs \
        >"$tmp/$engine.log" 2>&1 &
    running[$engine]=$!
done
for engine in "${!running[@]}"; do
    engine_status=0
    wait "${running[$engine]}" || engine_status=$?
    if [ "$engine_status" -eq 0 ]; then
        echo "web-test: $engine: $(grep -E '^# (pass|skipped|duration_ms)' "$tmp/$engine.log" | tr '\n' ' ')"
    else
        cat "$tmp/$engine.log"
        if [ "$engine_status" -eq 124 ] || [ "$engine_status" -eq 137 ]; then
            echo "web-test: $engine did not end in 900 s; the test last begun:" \
                "$(grep '# Subtest:' "$tmp/$engine.log" | tail -n 1 | sed 's/^ *# Subtest: //')" >&2
        fi
        echo "web-test: $engine failed" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] || exit "$status"
# The installed app's pictures of itself (the manifest's screenshots), with the README's.
[ -z "$shots" ] || KVELMO_URL="http://127.0.0.1:$(cat "$tmp/port")/" node app-shots.mjs
