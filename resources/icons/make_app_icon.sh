#!/usr/bin/env bash
# Draws the program's icon with ImageMagick: a blue speech bubble with three white dots in front of
# a smaller green one, drawn once at 1024 x 1024 and scaled down to every size the desktop asks
# for (chat-<size>.png). The PNGs are committed; run this again only to change the look:
#   resources/icons/make_app_icon.sh
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The green bubble at the back, its tail to the right.
convert -size 1024x1024 xc:none \
  -fill '#2f9a52' -stroke '#1d6b37' -strokewidth 24 \
  -draw 'roundrectangle 400,90 960,520 150,150' \
  -draw 'polygon 800,480 900,640 700,500' \
  "$tmp/back.png"

# The blue bubble in front, a top-to-bottom gradient clipped to its shape, its tail to the left.
convert -size 1024x1024 xc:none -fill white -stroke none \
  -draw 'roundrectangle 64,260 820,860 190,190' \
  -draw 'polygon 190,800 120,990 400,840' \
  "$tmp/front_mask.png"
convert -size 1024x1024 gradient:'#5fa3ea-#2466b3' "$tmp/front_mask.png" \
  -compose CopyOpacity -composite "$tmp/front_fill.png"
convert "$tmp/front_mask.png" -alpha extract -morphology EdgeIn Disk:12 \
  -background '#17457f' -alpha shape "$tmp/front_edge.png"

# Three dots: the message being written.
convert -size 1024x1024 xc:none -fill white \
  -draw 'circle 250,560 250,640' -draw 'circle 442,560 442,640' -draw 'circle 634,560 634,640' \
  "$tmp/dots.png"

convert "$tmp/back.png" "$tmp/front_fill.png" -composite "$tmp/front_edge.png" -composite \
  "$tmp/dots.png" -composite "$tmp/icon.png"

for size in 16 24 32 48 64 128 256; do
  convert "$tmp/icon.png" -filter Lanczos -resize "${size}x${size}" -strip \
    -define png:exclude-chunks=date,time "PNG32:chat-$size.png"
done
