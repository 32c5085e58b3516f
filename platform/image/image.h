#pragma once

#include "platform/image/raster_buffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGui/qrgb.h>
#include <cstdint>
#include <functional>

namespace platform {

// The program's image: either empty (not valid) or a raster of width x height
// pixels with 1, 4 or 8 bits per pixel through a palette, or 24 bits (RGB).
// Every image starts with JPEG quality 90 and 96 dots per inch; decoding a
// file takes the resolution from the file when it gives one.
//
// Images are moved, never copied by accident: copy() makes the independent
// duplicate. Every operation that cannot do its work leaves the image as it
// was (or empty, for decoding) and reports false or an empty result.
class Image {
public:
    enum class Format { Jpeg, Gif, Png, Tiff };
    // Called by resample() each time another step of the target pixels is done.
    using Progress = std::function<void()>;

    static constexpr int kDefaultJpegQuality = 90;
    static constexpr int kDefaultDpi = 96;

    Image() = default;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A raster of uninitialised pixels: 24 bits per pixel without a palette,
    // or 1/4/8 with a palette of at most 2^bits colours. Empty when the size
    // or the depth is not allowed or memory runs out.
    static Image blank(int width, int height, int bitsPerPixel, const QList<QRgb>& palette = {});

    // Decodes the file as `first`; when that fails, tries JPEG, GIF, PNG and
    // TIFF in this order, so a misnamed file still loads. The first page of a
    // TIFF, the first frame of a GIF. Empty when nothing decodes it, when it
    // cannot be read, or when it declares a size beyond image_limits.h.
    static Image load(const QString& path, Format first);
    static Image decode(QByteArrayView bytes, Format first);

    // A BMP file read by Qt's BMP reader, taken over as 24 bits per pixel.
    static Image loadBmp(const QString& path);
    // Takes over the pixels of a bitmap (alpha is dropped) as 24 bits per pixel.
    static Image fromQImage(const QImage& bitmap);

    bool isValid() const { return pixels_.data() != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    const QList<QRgb>& palette() const { return palette_; }
    // A palette image whose every colour has red = green = blue.
    bool isGreyscale() const;
    int jpegQuality() const { return jpegQuality_; }
    int dpiX() const { return dpiX_; }
    int dpiY() const { return dpiY_; }
    void setDpi(int x, int y);

    // Row y: 3 bytes (R, G, B) per pixel at 24 bits, else one palette index
    // per pixel whatever the depth. Rows are packed without padding.
    std::uint8_t* scanLine(int y);
    const std::uint8_t* scanLine(int y) const;
    int bytesPerLine() const { return width_ * (bitsPerPixel_ == 24 ? 3 : 1); }
    QRgb pixel(int x, int y) const;

    Image copy() const;

    // Bicubic resample (cubic B-spline) to exactly newWidth x newHeight. The
    // same size changes nothing and succeeds; a side of zero or below, or a size
    // beyond the limits, is refused and changes nothing. A palette image keeps
    // its palette, each pixel taking the nearest palette colour. `progress` is
    // called each time another `stepPercent` percent of the target pixels is
    // done (1 -> about 100 calls, 1000 -> none).
    bool resample(int newWidth, int newHeight, const Progress& progress = {},
                  float stepPercent = 1000.0f);
    Image resampled(int newWidth, int newHeight, const Progress& progress = {},
                    float stepPercent = 1000.0f) const;

    // Adds margins of `colour` (0x00RRGGBB: blue in the lowest byte) around the
    // picture; a palette image takes the nearest palette colour. Negative
    // margins are refused.
    bool expandCanvas(int left, int top, int right, int bottom, std::uint32_t colour);

    // Quarter turns: left = counter-clockwise, right = clockwise. Width and
    // height swap; depth and palette are kept.
    void rotateLeft();
    void rotateRight();

    // A display bitmap with the image's size, pixels and resolution:
    // RGB888 at 24 bits, Indexed8 with the palette otherwise. Null when empty.
    QImage toQImage() const;

    // The whole encoded file, or empty when the image is empty or cannot be
    // written as that format. JPEG: quality 90, baseline, standard Huffman
    // tables, density in dots per inch, one component for greyscale; a palette
    // image that is not greyscale is refused. GIF, PNG, TIFF: the codecs'
    // defaults (a 24-bit image is quantised to 256 colours for GIF).
    QByteArray encode(Format format) const;

private:
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int jpegQuality_ = kDefaultJpegQuality;
    int dpiX_ = kDefaultDpi;
    int dpiY_ = kDefaultDpi;
    QList<QRgb> palette_;
    RasterBuffer pixels_;
};

// 256 grey levels: the palette of greyscale images.
QList<QRgb> greyPalette();

} // namespace platform
