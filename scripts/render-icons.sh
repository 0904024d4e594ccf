#!/usr/bin/env bash
# Renders the program's icon data/icons/kelvana.svg into the PNG sizes beside it, which are
# committed: the window, the tray and the icon theme use them. Run it after changing the SVG.
# Needs rsvg-convert (apt-get install librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert --width "$size" --height "$size" kelvana.svg --output "kelvana-$size.png"
done
echo "Rendered kelvana.svg into $(ls kelvana-*.png | wc -l) PNG files."
