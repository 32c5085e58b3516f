#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QByteArrayView>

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

QByteArray encodeJpeg(const Image& image);
QByteArray encodeGif(const Image& image);
QByteArray encodePng(const Image& image);
QByteArray encodeTiff(const Image& image);

} // namespace platform::codecs
