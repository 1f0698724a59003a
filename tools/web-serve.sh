#!/usr/bin/env bash
# Builds the web build and serves it for a person: on this machine at the address it prints,
# and to phones on the same network at this machine's address (same port).
#   tools/web-serve.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)"
echo
echo "Kvelmo: http://localhost:$port/"
for ip in $(hostname -I 2>/dev/null); do
    case $ip in *:*) ;; *) echo "From a phone on the same network: http://$ip:$port/" ;; esac
done
echo "(Offline play and installing to the home screen need https or localhost; Ctrl+C stops.)"
exec python3 tools/web/serve.py build/web/site --port "$port" --bind 0.0.0.0 >/dev/null
