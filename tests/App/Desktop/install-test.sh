#!/bin/sh
# `make install` into a private PREFIX: the desktop entry validates and names an icon that is
# installed in every size of the hicolor theme and as SVG. Arguments: the source and build trees.
set -eu
source_dir="$1"
build_dir="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
make -s -C "$source_dir" install-files BUILD_DIR="$build_dir" PREFIX="$prefix" >/dev/null 2>&1 ||
  { echo "make install-files failed"; exit 1; }

entry="$prefix/share/applications/tarnwick.desktop"
[ -f "$entry" ] || { echo "no desktop entry"; exit 1; }
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || { echo "the desktop entry does not validate"; exit 1; }
else
  echo "desktop-file-validate is missing: the entry is not validated"
fi
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$icon" = "tarnwick" ] || { echo "the entry names the icon '$icon'"; exit 1; }
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "${exec_line%% *}" ] || { echo "the entry's program '$exec_line' is not installed"; exit 1; }

themes="$prefix/share/icons/hicolor"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$themes/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || { echo "missing $png"; exit 1; }
  # The PNG header's width and height, big-endian at bytes 16 to 23.
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  set -- $dims
  width=$(( ($1 << 24) + ($2 << 16) + ($3 << 8) + $4 ))
  height=$(( ($5 << 24) + ($6 << 16) + ($7 << 8) + $8 ))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || { echo "$png is ${width}x${height}"; exit 1; }
done
svg="$themes/scalable/apps/$icon.svg"
grep -q "<svg" "$svg" || { echo "no scalable icon at $svg"; exit 1; }
[ -f "$prefix/share/mime/packages/tarnwick-rado.xml" ] || { echo "no archive MIME type"; exit 1; }
echo "installed and valid"
