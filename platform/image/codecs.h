#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <optional>

// One decoder and one encoder per format. Each turns every failure of its
// library (corrupt, truncated or lying data, a size beyond image_limits.h)
// into an empty result; none of them throws, prints or aborts.
namespace platform::codecs {

Image decodeJpeg(QByteArrayView bytes);
// Decoded at the smallest of 1/8, 1/4, 1/2 of each side whose longer side is
// still at least `longerSide` (full size when none is, or for 0).
Image::Reduced decodeJpegReduced(QByteArrayView bytes, int longerSide);
Image decodeGif(QByteArrayView bytes);
Image decodePng(QByteArrayView bytes);
Image decodeTiff(QByteArrayView bytes);
// HEIC, HEIF and AVIF: the primary image, as shown (its rotation, mirror and
// crop applied), alpha on white, deep samples in 8 bits.
Image decodeHeif(QByteArrayView bytes);
// Through a thumbnail image of the file whose longer side is at least
// `longerSide` and that stands as the primary image does; else the primary
// averaged in blocks of n x n, the largest n that keeps that longer side.
Image::Reduced decodeHeifReduced(QByteArrayView bytes, int longerSide);
// The metadata blocks of a HEIF file's primary image: its first EXIF block
// from the TIFF header on and its XMP packet, each empty when the image has
// none. Nothing when the bytes are no HEIF file libheif reads, or when either
// block is larger than `maxBytes`.
struct HeifMetadataBlocks {
    QByteArray exif;
    QByteArray xmp;
};
std::optional<HeifMetadataBlocks> heifMetadataBlocks(QByteArrayView bytes, std::size_t maxBytes);
Image decodeWebp(QByteArrayView bytes);
// Scaled while decoding to a longer side of `longerSide` (never enlarged).
Image::Reduced decodeWebpReduced(QByteArrayView bytes, int longerSide);

QByteArray encodeJpeg(const Image& image);
QByteArray encodeGif(const Image& image);
QByteArray encodePng(const Image& image);
QByteArray encodeTiff(const Image& image);

} // namespace platform::codecs
