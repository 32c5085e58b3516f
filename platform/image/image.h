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
#include <memory>
#include <utility>

namespace platform {

class ColourSpace;

// The program's image: either empty (not valid) or a raster of width x height
// pixels with 1, 4 or 8 bits per pixel through a palette, or 24 bits (RGB).
// Every image starts with JPEG quality 90 and 96 dots per inch; decoding a
// file takes the resolution from the file when it gives one. Transparent
// pixels of every format are laid on white while decoding.
//
// Images are moved, never copied by accident: copy() makes the independent
// duplicate. Every operation that cannot do its work leaves the image as it
// was (or empty, for decoding) and reports false or an empty result.
class Image {
public:
    // Heif stands for the whole family the HEIF decoder reads: HEIC, HEIF and
    // AVIF. It and WebP are read, never written.
    enum class Format { Jpeg, Gif, Png, Tiff, Heif, Webp };
    // Called by resample() each time another step of the target pixels is done.
    using Progress = std::function<void()>;

    static constexpr int kDefaultJpegQuality = 90;
    static constexpr int kDefaultDpi = 96;

    Image() = default;
    // A moved-from image is empty, its size included.
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A raster of uninitialised pixels: 24 bits per pixel without a palette,
    // or 1/4/8 with a palette of at most 2^bits colours. Empty when the size
    // or the depth is not allowed or memory runs out.
    static Image blank(int width, int height, int bitsPerPixel, const QList<QRgb>& palette = {});

    // Decodes the file as `first`; when that fails, tries JPEG, GIF, PNG,
    // TIFF, HEIF and WebP in this order, so a misnamed file still loads. The
    // first page of a TIFF, the first frame of a GIF or of an animated WebP,
    // the primary image of a HEIF file with several. Empty when nothing decodes it, when it
    // cannot be read, or when it declares a size beyond image_limits.h or
    // needs more memory than one decode may hold. The file is read into memory
    // first, so a file that shrinks or vanishes meanwhile is only a failure.
    static Image load(const QString& path, Format first);
    static Image decode(QByteArrayView bytes, Format first);

    // A picture of a photo decoded for showing small, and the size of the
    // photo in its file (stored orientation, before any reduction).
    struct Reduced;
    // The same decode at the smallest scale the format can decode at directly
    // whose longer side is still at least `longerSide`: a JPEG at 1/2, 1/4 or
    // 1/8 of each side (rounded up), a WebP at exactly that longer side, a
    // HEIF file through its thumbnail image when it has one that large and
    // stands as the photo does, else its coded planes averaged in blocks of
    // n x n (the largest n that keeps that longer side) before they become
    // RGB; every other format at full size. Much faster,
    // and exact where it counts: the size comes from the file, not from the
    // reduced pixels.
    static Reduced loadReduced(const QString& path, Format first, int longerSide);
    static Reduced decodeReduced(QByteArrayView bytes, Format first, int longerSide);

    // A photo file's bytes as load() and loadReduced() read them: the whole
    // file in memory. Empty when it is not a regular file, cannot be read or
    // is larger than any photo file is let be (image_limits.h).
    static QByteArray readFile(const QString& path);

    // A BMP file read by Qt's BMP reader, taken over as 24 bits per pixel.
    static Image loadBmp(const QString& path);
    // The same from the file's bytes in memory.
    static Image decodeBmp(QByteArrayView bytes);
    // Takes over the pixels of a bitmap as 24 bits per pixel, transparent
    // pixels laid on white.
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

    // How the file asks these pixels to be turned to stand upright, as an
    // EXIF/TIFF orientation value (1-8; 1 = as they are). Decoding reports it;
    // applyOrientation() applies it. A TIFF's own tag is applied while
    // decoding, so its pixels report 1.
    int orientationTag() const { return orientationTag_; }
    void setOrientationTag(int tag) { orientationTag_ = tag >= 1 && tag <= 8 ? tag : 1; }
    // The size once the orientation is applied.
    int uprightWidth() const;
    int uprightHeight() const;
    // Turns and mirrors the pixels as orientationTag() asks (width and height
    // swap for 5-8), which then reports 1. One pass over the pixels: meant for
    // pictures already shrunk, not for a photo at full size.
    void applyOrientation();

    // The EXIF fields the photo's file had that an upload carries on, as the
    // data of an APP1 segment (see platform/image/exif.h); empty when it had
    // none. Decoding a JPEG, HEIF or WebP fills it, every image made from
    // this one keeps it, and encode() writes it into JPEG output.
    const QByteArray& carriedExif() const { return carriedExif_; }
    void setCarriedExif(QByteArray exif) { carriedExif_ = std::move(exif); }

    // The colour space the file describes its samples in, when they are not
    // sRGB and can be converted (a HEIF's or WebP's ICC profile or colour
    // codes); null otherwise. Decoding reports it, every image made from this
    // one keeps it, applyColourSpace() converts into sRGB.
    const std::shared_ptr<const ColourSpace>& colourSpace() const { return colourSpace_; }
    void setColourSpace(std::shared_ptr<const ColourSpace> space) {
        colourSpace_ = std::move(space);
    }
    // Converts the pixels into sRGB as colourSpace() describes them, which
    // then reports none. Like applyOrientation(), meant for pictures already
    // shrunk: it costs tens of nanoseconds a pixel.
    void applyColourSpace();

    // Row y: 3 bytes (R, G, B) per pixel at 24 bits, else one palette index
    // per pixel whatever the depth. Rows are packed without padding.
    std::uint8_t* scanLine(int y);
    const std::uint8_t* scanLine(int y) const;
    int bytesPerLine() const { return width_ * (bitsPerPixel_ == 24 ? 3 : 1); }
    QRgb pixel(int x, int y) const;

    Image copy() const;
    // A 24-bit copy: palette indexes become their colours.
    Image toRgb() const;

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
    // The same resample into a 24-bit image whatever this image's depth: what
    // resampling toRgb() would give, without the full-size copy.
    Image resampledRgb(int newWidth, int newHeight) const;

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
    // defaults (a 24-bit image is quantised to 256 colours for GIF). HEIF and
    // WebP: empty, they are not written.
    QByteArray encode(Format format) const;

private:
    Image resampledInto(Image target, const Progress& progress, float stepPercent) const;
    // Quality, resolution, orientation, carried EXIF and colour space of `source`.
    void takeSettingsOf(const Image& source);

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int jpegQuality_ = kDefaultJpegQuality;
    int dpiX_ = kDefaultDpi;
    int dpiY_ = kDefaultDpi;
    int orientationTag_ = 1;
    QByteArray carriedExif_;
    std::shared_ptr<const ColourSpace> colourSpace_;
    QList<QRgb> palette_;
    RasterBuffer pixels_;
};

struct Image::Reduced {
    Image image; // empty when the file cannot be read or decoded
    int fileWidth = 0;
    int fileHeight = 0;
};

// 256 grey levels: the palette of greyscale images.
QList<QRgb> greyPalette();

// The smallest palette depth (1, 4 or 8 bits) that holds this many colours.
int depthForColours(int colours);

} // namespace platform
