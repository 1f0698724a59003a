#!/usr/bin/env bash
# Builds the web build and serves it for a person: on this machine at the address it prints,
# and to phones on the same network at this machine's address (same port).
#   tools/web-serve.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
# A port another program holds would only fail after the address was printed.
if ! python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", int(sys.argv[1])))' "$port" 2>/dev/null; then
    echo "Port $port is in use (or not a port): stop what holds it, or name another one:" >&2
    echo "  tools/web-serve.sh 8080" >&2
    exit 1
fi
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)"
echo
echo "Kvelmo: http://localhost:$port/"
for ip in $(hostname -I 2>/dev/null); do
    case $ip in *:*) ;; *) echo "From a phone on the same network: http://$ip:$port/" ;; esac
done
echo "(Offline play and installing to the home screen need https or localhost; Ctrl+C stops.)"
exec python3 tools/web/serve.py build/web/site --port "$port" --bind 0.0.0.0 >/dev/null
