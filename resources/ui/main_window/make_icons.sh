#!/usr/bin/env bash
# Draws the icons of the main window's tab strip with ImageMagick. The PNGs are committed; run
# this again only to change the look:  resources/ui/main_window/make_icons.sh
set -euo pipefail
cd "$(dirname "$0")"
png() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "PNG32:${@: -1}"; }

# The close box of a room tab, 16 x 16: a grey cross, and red while the pointer is on it.
cross() {
  png -size 16x16 xc:none -stroke "$1" -strokewidth 2 \
    -draw 'line 4,4 11,11' -draw 'line 11,4 4,11' "$2"
}
cross '#6d6d6d' tab_close.png
cross '#d42020' tab_close_hot.png
