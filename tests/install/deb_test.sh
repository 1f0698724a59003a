#!/bin/sh
# The Debian package that `cpack -G DEB` makes of the build tree: its name, version and
# dependencies, the files it holds, and a headless day played from a fresh folder it was
# unpacked into (dpkg -x).
#   deb_test.sh BUILD_DIR VERSION [CPACK]
set -u
build=$1 version=$2 cpack=${3:-cpack}
here=$(dirname "$0")
# shellcheck source=play.sh
. "$here/play.sh"
for tool in "$cpack" dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing (Debian packages cmake, dpkg, dpkg-dev, file): no package built"; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvelmo-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail=0
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; exit 1; }
deb=$(find "$tmp/out" -maxdepth 1 -name "kvelmo_*.deb" 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "cpack made no kvelmo_*.deb:"; cat "$tmp/cpack.log"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kvelmo ] || { echo "Package: $(field Package)"; fail=1; }
[ "$(field Version)" = "$version-1" ] || { echo "Version: $(field Version)"; fail=1; }
[ "$(field Section)" = games ] || { echo "Section: $(field Section)"; fail=1; }
depends=$(field Depends)
# What the programs link (found by dpkg-shlibdeps) and what they read or run.
for dep in libc6 libsdl2-2.0-0 fonts-dejavu-core fonts-font-awesome libnotify-bin; do
    case ", $depends," in
    *", $dep"[\ ,]*) ;;
    *) echo "Depends lacks $dep: $depends"; fail=1 ;;
    esac
done
case $(field Recommends) in *systemd*) ;; *) echo "Recommends lacks systemd"; fail=1 ;; esac
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/list"
for f in ./usr/bin/kvelmo ./usr/bin/kvelmo-window ./usr/share/kvelmo/data/cs_daily.txt \
    ./usr/share/kvelmo/layouts/daily.json ./usr/share/applications/app.kvelmo.Kvelmo.desktop \
    ./usr/share/metainfo/app.kvelmo.Kvelmo.metainfo.xml \
    ./usr/share/icons/hicolor/64x64/apps/app.kvelmo.Kvelmo.png \
    ./usr/share/doc/kvelmo/copyright; do
    grep -qx "$f" "$tmp/list" || { echo "the package lacks $f"; fail=1; }
done
# Everything under /usr, nothing of the build.
if grep -v '^\./$' "$tmp/list" | grep -v '^\./usr' >/dev/null; then
    echo "files outside /usr:"; grep -v '^\./usr' "$tmp/list"; fail=1
fi
dpkg-deb -x "$deb" "$tmp/root"
[ "$("$tmp/root/usr/bin/kvelmo" --version)" = "kvelmo $version" ] ||
    { echo "the unpacked kvelmo --version is wrong"; fail=1; }
play_day "$tmp/root/usr/bin" "$tmp/root/usr/share/kvelmo" "$tmp" || fail=1
exit $fail
