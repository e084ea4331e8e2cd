#!/usr/bin/env bash
# Draws the program's icon at every installed size from one set of shapes, so all sizes show the same
# picture: a model block seen from the front with a Distance arrow beneath it. Each size is reduced to a
# 16-colour palette with a one-bit transparency mask. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    s=$(awk "BEGIN { print $size / 32 }")
    p() { awk "BEGIN { printf \"%.2f\", $1 * $s }"; }
    convert -size ${size}x${size} xc:none \
        -fill '#000080' -stroke '#000000' -strokewidth "$(p 1)" \
        -draw "rectangle $(p 5),$(p 3) $(p 26),$(p 19)" \
        -fill '#00c0c0' -stroke none -draw "rectangle $(p 8),$(p 6) $(p 23),$(p 16)" \
        -fill '#ffff00' -draw "rectangle $(p 13),$(p 9) $(p 18),$(p 13)" \
        -fill '#c00000' -stroke '#c00000' -strokewidth "$(p 2)" \
        -draw "line $(p 5),$(p 26) $(p 26),$(p 26)" \
        -stroke none \
        -draw "polygon $(p 1),$(p 26) $(p 8),$(p 21) $(p 8),$(p 31)" \
        -draw "polygon $(p 30),$(p 26) $(p 23),$(p 21) $(p 23),$(p 31)" \
        -channel A -threshold 50% +channel \
        -colors 16 -define png:exclude-chunks=date,time -strip PNG8:vespran-$size.png
done
# The Windows program's icon file holds the same picture at 16, 32, 48 and 256 pixels.
./make-ico.py ../../win32/resources/vespran.ico vespran-16.png vespran-32.png vespran-48.png vespran-256.png
