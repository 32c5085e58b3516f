#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// What the benchmarks share: photo-like test pictures and the floor of the
// photo pipeline (bare libjpeg-turbo decoding into a reused buffer, then the
// same resample and encode the program uses).
namespace bench {

// Smooth gradients, a sky-like wave, hard-edged shapes and sensor-like noise:
// content that compresses and decodes like a photo, not like flat colour.
platform::Image photoLike(int width, int height, std::uint32_t seed);

// Decodes a JPEG file's bytes into `raster`, reusing its pixels when the size
// matches. False when libjpeg refuses the data.
bool decodeIntoReused(const QByteArray& file, platform::Image& raster);

// The floor of what the upload does to a photo: decode into `raster`, fit
// into 800 x 800 with a 1 % progress step, encode as JPEG 90.
QByteArray floorUploadBytes(const QString& path, platform::Image& raster);

} // namespace bench
