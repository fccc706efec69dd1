#!/usr/bin/env bash
# Renders the PNG sizes of the icon (rsvg-convert, librsvg2-bin): 16 px from
# zek-small.svg, drawn on that pixel grid, the others from zek.svg. The PNGs
# are committed, so a build needs no renderer: run this after changing a
# drawing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rsvg-convert -w 16 -h 16 "$here/zek-small.svg" -o "$here/zek-16.png"
for size in 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/zek.svg" -o "$here/zek-$size.png"
done
