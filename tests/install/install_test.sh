#!/bin/sh
# `cmake --install` into a temporary prefix puts everything where it belongs, and the tree,
# moved elsewhere, plays a day with no help from the build or source folders.
#   install_test.sh BUILD_DIR VERSION [CMAKE]
set -u
build=$1 version=$2 cmake=${3:-cmake}
here=$(dirname "$0")
# shellcheck source=play.sh
. "$here/play.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvelmo-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail=0
"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; exit 1; }
# Moved, so that no path of the install reaches the programs.
mv "$tmp/prefix" "$tmp/moved"
root=$tmp/moved
for f in bin/kvelmo bin/kvelmo-window \
    share/kvelmo/data/cs_daily.txt share/kvelmo/data/cs_all.txt share/kvelmo/data/en_daily.txt \
    share/kvelmo/data/en_all.txt share/kvelmo/data/code_all.txt share/kvelmo/data/code_answers.txt \
    share/kvelmo/data/icons/icon_cz.png share/kvelmo/data/icons/icon_en.png \
    share/kvelmo/layouts/daily.json share/kvelmo/layouts/start.json \
    share/kvelmo/layouts/share_sheet.json \
    share/kvelmo/data/pages/privacy.html share/kvelmo/data/pages/rate.html \
    share/kvelmo/data/pages/suggest.html \
    share/applications/app.kvelmo.Kvelmo.desktop share/metainfo/app.kvelmo.Kvelmo.metainfo.xml \
    share/icons/hicolor/48x48/apps/app.kvelmo.Kvelmo.png \
    share/icons/hicolor/256x256/apps/app.kvelmo.Kvelmo.png \
    share/doc/kvelmo/copyright share/doc/kvelmo/LICENSE share/doc/kvelmo/LICENSES.md; do
    [ -f "$root/$f" ] || { echo "not installed: $f"; fail=1; }
done
# Nothing of the sources' own bookkeeping goes along.
[ ! -e "$root/share/kvelmo/data/README.md" ] || { echo "data/README.md installed"; fail=1; }
for p in kvelmo kvelmo-window; do
    v=$("$root/bin/$p" --version)
    [ "$v" = "$p $version" ] || { echo "$p --version said: $v"; fail=1; }
done
play_day "$root/bin" "$root/share/kvelmo" "$tmp" || fail=1
# The window finds its files the same way: without a display it reaches the display check,
# past the layouts and word lists.
out=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KVELMO_DATA \
    -u KVELMO_LAYOUTS KVELMO_REMINDER_DIR="$tmp/reminder" "$root/bin/kvelmo" \
    --store "$tmp/window.db" 2>&1)
case $out in
*"needs a display"*) ;;
*) echo "the installed window did not reach the display check: $out"; fail=1 ;;
esac
exit $fail
