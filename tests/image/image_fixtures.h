#pragma once

#include <QTemporaryDir>

#include "platform/image/image.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Small images and hand-made files for the image tests. Everything is made
// here, in the test, so no binary fixture comes from elsewhere.
namespace fixtures {

// Every pixel different: red = 10 x, green = 10 y, blue = 100.
platform::Image pattern(int width, int height);
// One colour (0xRRGGBB) everywhere.
platform::Image solid(int width, int height, std::uint32_t rgb);
// 8-bit greyscale with a grey ramp palette; level = (x + y) * 5.
platform::Image greyRamp(int width, int height);
// 8-bit palette image of four colours in stripes of columns.
platform::Image stripes(int width, int height);

// The pixels of two images are identical (and so are their sizes).
bool samePixels(const platform::Image& a, const platform::Image& b);
// Every channel within `tolerance`.
bool closePixels(const platform::Image& a, const platform::Image& b, int tolerance);

// Writes the bytes as a file of that name in the folder and returns its path.
QString writeInto(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// Rewrites a PNG's IHDR size (with its CRC), a GIF's screen size, a JPEG's
// frame size, a BMP's header size: headers that lie about the pixels to come.
QByteArray withPngSize(QByteArray png, std::uint32_t width, std::uint32_t height);
QByteArray withGifScreen(QByteArray gif, std::uint16_t width, std::uint16_t height);
QByteArray withGifFrameOrigin(QByteArray gif, std::uint16_t left, std::uint16_t top);
QByteArray withJpegSize(QByteArray jpeg, std::uint16_t width, std::uint16_t height);
QByteArray withBmpSize(QByteArray bmp, std::int32_t width, std::int32_t height);
// A PNG with a chunk of `type` and `data` inserted after its IHDR, declaring
// `declaredLength` (the data's own length when negative); the CRC is that of
// the data given.
QByteArray withPngChunk(QByteArray png, const char* type, const QByteArray& data,
                        std::int64_t declaredLength = -1);

// A little-endian, uncompressed 8-bit greyscale TIFF with one page per entry
// of `pages`, each page width x height with every pixel of that level.
QByteArray greyTiff(std::uint32_t width, std::uint32_t height, const QList<int>& pages);

// Two frames of the same size and palette joined into one animated GIF.
QByteArray twoFrameGif(const QByteArray& first, const QByteArray& second);

// Little-endian values appended, as BMP and TIFF headers store them.
void appendLittle16(QByteArray& bytes, std::uint16_t value);
void appendLittle32(QByteArray& bytes, std::uint32_t value);

// Offset of the first JPEG marker `marker` (e.g. 0xC0 for a baseline frame), or -1.
qsizetype jpegMarker(const QByteArray& jpeg, std::uint8_t marker);

} // namespace fixtures
