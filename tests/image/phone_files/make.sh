#!/usr/bin/env bash
# Makes the phone photo files the image tests read, with encoders other than
# the program's and its tests' own code (Debian: imagemagick, libheif-examples,
# libavif-bin, x265; python3 for the boxes), in the layouts other programs
# write them. The files are committed; run this only to make them again:
#
#   tests/image/phone_files/make.sh [FOLDER]   (default: this folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Patches a four-letter code in a file: the first one at or after OFFSET.
patch_code() { # file from to [offset]
  python3 - "$@" <<'PY'
import sys
path, old, new = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
start = int(sys.argv[4]) if len(sys.argv) > 4 else 0
data = bytearray(open(path, "rb").read())
at = data.find(old, start)
assert at >= 0, old
data[at:at + 4] = new
open(path, "wb").write(data)
PY
}

# A photo whose right half is transparent over green, with a thumbnail image
# that has no alpha (heif-enc --no-thumb-alpha): the thumbnail shows the green
# the photo hides.
convert -size 640x480 xc:'rgba(200,40,40,1)' \( -size 320x480 xc:'rgba(0,200,0,0)' \) \
  -geometry +320+0 -compose copy -composite PNG32:half-transparent.png
heif-enc -q 60 -t 320 --no-thumb-alpha half-transparent.png -o "$out/transparent-with-opaque-thumbnail.heic"

# Display P3 told only in the HEVC stream's VUI (x265: primaries 12, the sRGB
# curve, BT.601 matrix at full range), wrapped without any 'colr' box. Its
# samples are (200, 100, 50) of Display P3, (215, 93, 31) of sRGB.
python3 - <<'PY'
r, g, b = 200, 100, 50
y = 0.299 * r + 0.587 * g + 0.114 * b
cb, cr = 128 + (b - y) / 1.772, 128 + (r - y) / 1.402
side = 64
open("orange.yuv", "wb").write(bytes([round(y)]) * side * side +
                               bytes([round(cb)]) * (side * side // 4) +
                               bytes([round(cr)]) * (side * side // 4))
PY
x265 --input orange.yuv --input-res 64x64 --fps 1 --frames 1 --preset ultrafast \
  --colorprim smpte432 --transfer iec61966-2-1 --colormatrix bt470bg --range full \
  --output orange.hevc 2>/dev/null
python3 "$here/hevc_to_heic.py" orange.hevc 64 64 "$out/display-p3-in-stream.heic"

# The same colour as AVIF (avifenc, nclx 12/13/6), its 'colr' box renamed
# 'free': Display P3 is then told only by the AV1 sequence header.
convert -size 64x64 xc:'rgb(200,100,50)' PNG24:orange.png
avifenc -s 10 -y 420 --cicp 12/13/6 orange.png p3.avif >/dev/null
patch_code p3.avif colr free
mv p3.avif "$out/display-p3-in-stream.avif"

# An animated AVIF (avifenc, two frames: brand 'avis'); its first frame, an
# orange-to-blue gradient, is also its primary image.
convert -size 64x48 gradient:'rgb(200,100,50)-rgb(60,120,220)' -alpha off PNG24:first.png
convert -size 64x48 xc:'rgb(20,60,200)' PNG24:second.png
avifenc -s 10 -y 420 first.png second.png -o "$out/animated.avifs" >/dev/null

# A HEIC (heif-enc) whose major brand is 'mif1' rather than 'heic', as some
# cameras and programs write it.
heif-enc -q 90 orange.png -o mif1.heic
patch_code mif1.heic heic mif1 8
mv mif1.heic "$out/major-brand-mif1.heic"

# One flat 8192 x 8192 picture (x265), for tests that need a large tile in a
# small file.
python3 -c "
import sys
side = 8192
sys.stdout.buffer.write(bytes([90]) * side * side + bytes([120]) * (side * side // 2))" |
  x265 --input - --input-res 8192x8192 --fps 1 --frames 1 --preset ultrafast --range full \
    --output tile.hevc 2>/dev/null
python3 "$here/hevc_to_heic.py" tile.hevc 8192 8192 "$out/tile-8192.heic"

ls -l "$out"/*.heic "$out"/*.avif "$out"/*.avifs
