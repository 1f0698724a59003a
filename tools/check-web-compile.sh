#!/bin/sh
# The game and the shared platform code must also compile with the web toolchain (Debian's
# Emscripten: clang 14 with libc++ 13). Compiles each of their sources with em++ and the
# project's warnings. Exits 77 (a skip for CTest) when em++ is not installed.
set -u
command -v em++ >/dev/null 2>&1 || { echo "skip: em++ is not installed (package emscripten)"; exit 77; }
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# nlohmann-json is header-only; give the toolchain that folder alone, not all of /usr/include.
mkdir "$tmp/include" && ln -s /usr/include/nlohmann "$tmp/include/nlohmann"
status=0
for f in Scripts/*.cpp Scripts/Ad/*.cpp state/*.cpp platform/core/*.cpp app/App.cpp app/Registry.cpp; do
    [ -f "$f" ] || continue
    if ! em++ -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion \
            -Werror -I. -isystem "$tmp/include" -c "$f" -o "$tmp/out.o"; then
        echo "web toolchain: $f does not compile"; status=1
    fi
done
[ $status -eq 0 ] && echo "web toolchain: ok"
exit $status
