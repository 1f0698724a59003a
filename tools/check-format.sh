#!/usr/bin/env bash
# Fails when a C++ source differs from what the repo's .clang-format makes of it, or when
# a shell script does not pass shellcheck or a Python one pyflakes.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tracked files, or outside a checkout every file but the builds'.
files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files "$@"
    else
        for p; do find . -path ./build -prune -o -type f -name "$p" -print; done
    fi
}
status=0

mapfile -t cpp < <(files '*.cpp' '*.h')
if [ ${#cpp[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${cpp[@]}" || status=1
fi

# Scripts without the extension (.ci/run) are told by their first line.
mapfile -t shell < <({
    files '*.sh'
    find .ci tools -type f ! -name '*.*' 2>/dev/null | while read -r f; do
        head -n 1 "$f" | grep -qE '^#!.*\b(ba)?sh\b' && echo "$f"
    done
} | sed 's|^\./||' | sort -u)
if [ ${#shell[@]} -gt 0 ]; then
    shellcheck -x --source-path=SCRIPTDIR "${shell[@]}" || status=1
fi

mapfile -t python < <(files '*.py')
if [ ${#python[@]} -gt 0 ]; then
    pyflakes3 "${python[@]}" || status=1
fi

if [ "$status" -ne 0 ]; then
    echo "format: failed (clang-format, shellcheck or pyflakes above)" >&2
    exit 1
fi
echo "format: ok (${#cpp[@]} C++ files, ${#shell[@]} shell scripts, ${#python[@]} Python files)"
