#!/usr/bin/env bash
# Draws the main window's own icons with ImageMagick. The PNGs are committed; run this again only
# to change the look:  resources/ui/main_window/make_icons.sh
set -euo pipefail
cd "$(dirname "$0")"
png() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "PNG32:${@: -1}"; }

# The program's icon, 16 x 16 and 32 x 32: a blue speech bubble with three white dots.
bubble() {
  local size=$1 scale=$2 dots=()
  local x y=$((6 * scale + scale / 2))
  for x in 5 8 11; do
    x=$((x * scale))
    if ((scale == 1)); then
      dots+=(-draw "point $x,6")
    else
      dots+=(-draw "circle $x,$y $((x + scale)),$y")
    fi
  done
  png -size "${size}x${size}" xc:none -fill '#2e6fbd' -stroke '#1c4f8e' -strokewidth 1 \
    -draw "roundrectangle $scale,$((2 * scale)) $((15 * scale - 1)),$((11 * scale)) $((3 * scale)),$((3 * scale))" \
    -draw "polygon $((4 * scale)),$((10 * scale)) $((4 * scale)),$((15 * scale - 1)) $((8 * scale)),$((10 * scale))" \
    -fill white -stroke none "${dots[@]}" "program_$size.png"
}
bubble 16 1
bubble 32 2

# The close box of a room tab, 16 x 16: a grey cross, and red while the pointer is on it.
cross() {
  png -size 16x16 xc:none -stroke "$1" -strokewidth 2 \
    -draw 'line 4,4 11,11' -draw 'line 11,4 4,11' "$2"
}
cross '#6d6d6d' tab_close.png
cross '#d42020' tab_close_hot.png
