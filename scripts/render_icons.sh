#!/usr/bin/env bash
# Renders the icons shipped as PNG from their SVG sources (needs rsvg-convert,
# Debian package librsvg2-bin). The rendered files are committed; run this after
# changing a drawing in icons/src/ or icons/quorvane.svg.
set -euo pipefail
cd "$(dirname "$0")/../icons"

for name in players stand rounds pairing; do
    rsvg-convert -w 64 -h 64 "src/$name.svg" -o "$name.png"
done

mkdir -p app
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" quorvane.svg -o "app/quorvane-$size.png"
done
