#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks its menu entry and software-centre description, unpacks
# it into a temporary root and plays a headless bot match from there, with the assets the package installed.
# Usage: packaging/check-package.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/korvalo2_*.deb)
dpkg-deb -f "$deb" Depends
dpkg-deb -x "$deb" "$work/root"
share="$work/root/usr/share"
desktop-file-validate "$share/applications/org.korvalo.Korvalo2.desktop"
appstreamcli validate --no-net "$share/metainfo/org.korvalo.Korvalo2.metainfo.xml" >/dev/null
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256 512x512; do
  test -s "$share/icons/hicolor/$size/apps/korvalo2.png" || { echo "missing icon $size" >&2; exit 1; }
done
test -s "$share/icons/hicolor/scalable/apps/korvalo2.svg"
# A minute of a bot match, from the menu on; the game must say it took its assets from the unpacked root.
out=$(cd "$work" && env -u KORVALO_ASSETS XDG_CACHE_HOME="$work/cache" \
      "$work/root/usr/bin/korvalo2" --headless --autoplay --frames 3600 --settings "$work/settings.json" 2>&1) || {
  printf '%s\n' "$out" >&2; echo "the packaged game failed" >&2; exit 1; }
grep -qF "Assets: $share/korvalo2" <<<"$out" || {
  printf '%s\n' "$out" | head -20 >&2; echo "the packaged game did not use its installed assets" >&2; exit 1; }
if grep -q "^error: " <<<"$out"; then printf '%s\n' "$out" | grep "^error: " >&2; exit 1; fi
echo "$(basename "$deb") unpacked and played a headless bot match with its own assets"
