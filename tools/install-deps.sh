#!/usr/bin/env bash
# Installs everything the game needs to build, run and test, from Debian's packages.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
    cmake ninja-build g++ pkg-config python3 clang-format \
    libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
    libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-dejavu-core fonts-font-awesome \
    xvfb xauth \
    hunspell hunspell-cs hunspell-tools wamerican wamerican-large
# The desktop window needs SDL2, SDL2_ttf and the two font packages (read at run time);
# screenshots are written with libpng. xvfb and xauth only serve bench/idle_cpu.sh and
# trying the window without a display: the tests need no display.
# The dictionaries are the sources of data/: a test regenerates the word lists from them.
