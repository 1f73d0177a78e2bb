#!/usr/bin/env bash
# Renders the program's icon (packaging/icons/kestrane-explorer.svg) to the
# PNG sizes of the hicolor theme: packaging/icons/<N>x<N>/kestrane-explorer.png.
# The PNGs are committed; run this again after changing the SVG.
# Needs rsvg-convert (Debian librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for n in 16 24 32 48 64 128 256; do
  mkdir -p "${n}x${n}"
  rsvg-convert -w "$n" -h "$n" -o "${n}x${n}/kestrane-explorer.png" kestrane-explorer.svg
done
