#!/usr/bin/env bash
# Renders the program's desktop icon, drawn as SVG, into the PNG sizes of the hicolor theme.
# Needs rsvg-convert (Debian package librsvg2-bin). Run from anywhere; the PNGs are committed.
set -euo pipefail
icons="$(dirname "$0")/../packaging/icons"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" -o "$icons/fr.tavolix.Tavolix-$size.png" "$icons/fr.tavolix.Tavolix.svg"
done
