#!/usr/bin/env bash
# Installs everything the game needs to build, run and test, from Debian's packages.
#   tools/install-deps.sh          install them (through sudo when not root)
#   tools/install-deps.sh --list   print the package names only
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config python3 clang-format
    # The lint half of tools/check-format.sh: the shell scripts and the Python tools.
    shellcheck pyflakes3
    libsqlite3-dev rapidjson-dev libgtest-dev libgmock-dev libbenchmark-dev
    # The desktop window: SDL2, and the two font packages read at run time;
    # screenshots are written with libpng.
    libsdl2-dev libpng-dev fonts-dejavu-core fonts-font-awesome
    libqrencode-dev
    # Glyphs drawn by our own painter on every backend (stb_truetype, header-only).
    libstb-dev
    # The web build and its browser tests: Emscripten, fonts cut down to the glyphs the game
    # uses, Chromium driven by npm's playwright-core, Firefox ESR by npm's puppeteer-core, and
    # WebKitGTK's MiniBrowser by its WebDriver (on Xvfb, below); terser shortens the page's
    # scripts.
    emscripten fonttools nodejs chromium firefox-esr webkit2gtk-driver terser
    # The sanitizer build and the fuzzers: clang, its runtime libraries (libFuzzer among them).
    clang libclang-rt-14-dev
    # For bench/idle_cpu.sh, WebKit's browser tests and trying the window without a display;
    # xprop checks the window's class and icon, xdotool plays the benchmark's tour.
    xvfb xauth x11-utils xdotool
    # The reminder shows itself through notify-send; the launcher's entry, the AppStream file
    # and the Debian package are checked with their own tools.
    libnotify-bin desktop-file-utils appstream dpkg-dev file
    # The sources of data/: a test regenerates the word lists from them.
    hunspell hunspell-cs hunspell-tools wamerican wamerican-large wbritish wbritish-large
    # Tell English inflections apart for the daily answers: en_US's affix flags and
    # WordNet's list of irregular plurals.
    hunspell-en-us wordnet-base
)
if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
# Some machines carry a Node.js build that has npm inside; Debian's own nodejs needs its npm.
command -v npm >/dev/null 2>&1 || $SUDO apt-get install -y -q --no-install-recommends npm
