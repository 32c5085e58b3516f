#!/usr/bin/env bash
# Writes the photos whose texts tests/metadata reads, with exiftool (package
# libimage-exiftool-perl), an independent writer of EXIF, IPTC and XMP, onto
# tiny pictures made by vips and heif-enc. Run it again only to change them:
# the files are committed, and the program never runs exiftool.
#
# Then it prints how exiftool itself reads each file back, the reference the
# tests' expected values were taken from (fixtures/READINGS.txt):
#   exiftool -use MWG -s -Description -Keywords FILE    (the MWG reconciliation)
#   exiftool -s -XMP-dc:Title -IPTC:ObjectName -XPTitle FILE   (the title's sources)
#
#   usage: tests/metadata/make_fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

vips black "$work/base.png" 8 8 --bands 3
for kind in jpg png tif webp; do vips copy "$work/base.png" "$work/plain.$kind[strip]"; done
heif-enc -q 50 -o "$work/plain.heic" "$work/base.png" >/dev/null
exiftool -q -all= -overwrite_original "$work/plain.webp"

# make NAME KIND exiftool-arguments...: a fresh copy of the plain picture, written to.
make() {
  local name=$1 kind=$2
  shift 2
  cp "$work/plain.$kind" "$name"
  exiftool -q -q -overwrite_original -charset iptc=UTF8 "$@" "$name"
}
iptc_utf8=(-IPTC:CodedCharacterSet=UTF8)

make all_three.jpg jpg "${iptc_utf8[@]}" \
  -EXIF:ImageDescription='Sněžka při západu slunce' \
  -IPTC:Caption-Abstract='Sněžka při západu slunce' \
  -XMP-dc:Description='Sněžka při západu slunce' \
  -IPTC:ObjectName='Sněžka' -XMP-dc:Title='Sněžka' \
  -IPTC:Keywords=hory -IPTC:Keywords=Krkonoše -XMP-dc:Subject=hory -XMP-dc:Subject=Krkonoše

make only_exif.jpg jpg -EXIF:ImageDescription='Jen v EXIF'

make only_iptc.jpg jpg "${iptc_utf8[@]}" \
  -IPTC:ObjectName='Titulek z IPTC' -IPTC:Caption-Abstract='Popis z IPTC' \
  -IPTC:Keywords=řeka -IPTC:Keywords=most

# No digest beside the IPTC: the XMP is the one kept in step, and wins.
make xmp_iptc_disagree.jpg jpg "${iptc_utf8[@]}" \
  -IPTC:ObjectName='Titulek IPTC' -XMP-dc:Title='Titulek XMP' \
  -IPTC:Caption-Abstract='Popis IPTC' -XMP-dc:Description='Popis XMP' \
  -IPTC:Keywords=iptc -XMP-dc:Subject=xmp

# Written in step (with the digest), then the IPTC changed by a program that
# knows no XMP: the digest no longer matches and the IPTC wins.
make iptc_changed_after_xmp.jpg jpg "${iptc_utf8[@]}" \
  -IPTC:Caption-Abstract='Původní popis' -XMP-dc:Description='Původní popis' \
  -IPTC:Keywords=původní -XMP-dc:Subject=původní -IPTCDigest=new
exiftool -q -q -overwrite_original -charset iptc=UTF8 \
  -IPTC:Caption-Abstract='Opravený popis' -IPTC:Keywords=opravené iptc_changed_after_xmp.jpg

# Different, yet in step by their digest (a writer that keeps only the IPTC
# short, say): the XMP wins. In a JPEG and in a TIFF, where the digest lies
# among Photoshop's resources of another tag.
for kind in jpg tif; do
  make in_step_by_digest.$kind $kind "${iptc_utf8[@]}" \
    -IPTC:Caption-Abstract='Popis IPTC' -XMP-dc:Description='Popis XMP' \
    -IPTC:Keywords=iptc -XMP-dc:Subject=xmp -IPTCDigest=new
done

# The camera's own words, padded as cameras pad them, beside a real description.
make camera_placeholder.jpg jpg \
  -EXIF:ImageDescription='OLYMPUS DIGITAL CAMERA         ' -XMP-dc:Description='Kočka na plotě'

make keywords_case.jpg jpg -XMP-dc:Subject=HORY -XMP-dc:Subject=' sníh ' \
  -XMP-dc:Subject=Krkonoše -XMP-dc:Subject=hory

# Every field in Czech, each standard with its own words.
make czech_everywhere.jpg jpg "${iptc_utf8[@]}" \
  -EXIF:ImageDescription='Žluťoučký kůň v EXIF' \
  -XPTitle='Ďábelské ódy ve Windows' -XPComment='Úpěl ve Windows' -XPKeywords='čáp;ďatel' \
  -IPTC:ObjectName='Příliš žluťoučký' -IPTC:Caption-Abstract='Úpěl ďábelské ódy v IPTC' \
  -IPTC:Keywords=šťovík -IPTC:Keywords=řepa \
  -XMP-dc:Title='Kůň v XMP' -XMP-dc:Description='Ódy v XMP' \
  -XMP-dc:Subject=žížala -XMP-dc:Subject=ňadro

make xp_only.jpg jpg -XPTitle='Název z Windows' -XPComment='Komentář z Windows' \
  -XPKeywords='les; louka;;pole'

make outside_1250.jpg jpg -XMP-dc:Title='Tokio 東京' -XMP-dc:Description='Fuji ✓' \
  -XMP-dc:Subject='sakura 桜'

long=$(printf 'Řeka se vlévá do moře, vítr čeří hladinu. %.0s' $(seq 1 160))
make too_long.jpg jpg -XMP-dc:Description="$long"

make xmp.heic heic -XMP-dc:Title='Telefon' -XMP-dc:Description='Fotka z telefonu' \
  -XMP-dc:Subject=mobil -XMP-dc:Subject=léto
make exif_xmp.png png -EXIF:ImageDescription='PNG s EXIF' -XMP-dc:Title='Obrázek PNG' \
  -XMP-dc:Subject=png
make iptc_xmp.tif tif "${iptc_utf8[@]}" -IPTC:ObjectName='Sken TIFF' \
  -IPTC:Caption-Abstract='Sken z alba' -XMP-dc:Subject=sken -XMP-dc:Subject=album
make xmp.webp webp -XMP-dc:Title='Web' -XMP-dc:Description='Obrázek WebP' -XMP-dc:Subject=web

{
  echo "# exiftool $(exiftool -ver): how exiftool reads each fixture back (make_fixtures.sh)"
  for f in *.jpg *.heic *.png *.tif *.webp; do
    echo "== $f"
    exiftool -use MWG -s -Description -Keywords "$f" | sed 's/^/MWG  /'
    exiftool -s -XMP-dc:Title -IPTC:ObjectName -XPTitle "$f" | sed 's/^/     /'
  done
} >READINGS.txt
cat READINGS.txt
