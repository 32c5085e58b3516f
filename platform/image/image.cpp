/*
 * Implements the in-memory work on Image: blank rasters, copies, palette-to-RGB conversion,
 * margins, orientation and quarter turns, sRGB conversion, and the crossing to and from QImage.
 * Each transform builds a new image with blank(), fills it, copies the settings with
 * takeSettingsOf() and only then move-assigns it over *this, so a failed blank() leaves the
 * original untouched. Pixels are packed rows of 3 bytes or one palette index per pixel, so the
 * loops share scanLine() and bytesPerLine() whatever the depth. Quality, resolution, orientation,
 * EXIF and colour space travel beside the pixels, never inside them.
 */
#include "platform/image/image.h"

#include "platform/image/colour_space.h"
#include "platform/image/image_limits.h"
#include "platform/image/orientation.h"
#include "platform/image/palette_match.h"
#include "platform/image/transparency.h"

#include <cstring>
#include <utility>

namespace platform {

// Entry i is grey level i, so a grey sample byte is its own palette index.
QList<QRgb> greyPalette() {
    QList<QRgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, i, i);
    return palette;
}

// For example, 3 colours give 4 bits and 17 give 8; zero or negative counts give 1.
int depthForColours(int colours) {
    if (colours <= 2)
        return 1;
    if (colours <= 16)
        return 4;
    return 8;
}

// Only the source's size and depth are zeroed; its settings are copied and stay in the source.
Image::Image(Image&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      bitsPerPixel_(std::exchange(other.bitsPerPixel_, 0)), jpegQuality_(other.jpegQuality_),
      dpiX_(other.dpiX_), dpiY_(other.dpiY_), orientationTag_(other.orientationTag_),
      carriedExif_(std::move(other.carriedExif_)), colourSpace_(std::move(other.colourSpace_)),
      palette_(std::move(other.palette_)), pixels_(std::move(other.pixels_)) {}

Image& Image::operator=(Image&& other) noexcept {
    // Guards self-move, where members would be moved into themselves.
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        bitsPerPixel_ = std::exchange(other.bitsPerPixel_, 0);
        jpegQuality_ = other.jpegQuality_;
        dpiX_ = other.dpiX_;
        dpiY_ = other.dpiY_;
        orientationTag_ = other.orientationTag_;
        carriedExif_ = std::move(other.carriedExif_);
        colourSpace_ = std::move(other.colourSpace_);
        palette_ = std::move(other.palette_);
        pixels_ = std::move(other.pixels_);
    }
    return *this;
}

Image Image::blank(int width, int height, int bitsPerPixel, const QList<QRgb>& palette) {
    const bool indexed = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (!imageSizeAllowed(width, height))
        return {};
    // An indexed depth needs 1 to 2^bits palette entries (4 bits with 17 colours is refused); 24
    // bits must come without a palette, and any other depth, such as 16, is refused.
    if (indexed ? palette.isEmpty() || palette.size() > (1 << bitsPerPixel)
                : bitsPerPixel != 24 || !palette.isEmpty())
        return {};
    Image image;
    // Every indexed depth takes a whole byte per pixel: a 1-bit 100 x 10 raster holds 1000 bytes,
    // not 125.
    const std::size_t bytesPerPixel = indexed ? 1 : 3;
    image.pixels_ = RasterBuffer(std::size_t(width) * std::size_t(height) * bytesPerPixel);
    // A null buffer here means the allocation failed.
    if (!image.pixels_.data())
        return {};
    image.width_ = width;
    image.height_ = height;
    image.bitsPerPixel_ = bitsPerPixel;
    image.palette_ = palette;
    return image;
}

// A 24-bit image has no palette and so never counts as greyscale.
bool Image::isGreyscale() const {
    if (palette_.isEmpty())
        return false;
    for (QRgb colour : palette_) {
        if (qRed(colour) != qGreen(colour) || qGreen(colour) != qBlue(colour))
            return false;
    }
    return true;
}

void Image::takeSettingsOf(const Image& source) {
    jpegQuality_ = source.jpegQuality_;
    // Going through setDpi keeps this image's resolution if either source value is not positive.
    setDpi(source.dpiX_, source.dpiY_);
    orientationTag_ = source.orientationTag_;
    carriedExif_ = source.carriedExif_;
    colourSpace_ = source.colourSpace_;
}

void Image::setDpi(int x, int y) {
    // Both must be positive: (300, 0) changes neither axis.
    if (x > 0 && y > 0) {
        dpiX_ = x;
        dpiY_ = y;
    }
}

std::uint8_t* Image::scanLine(int y) {
    // No bounds are checked: callers keep y within 0..height-1.
    return pixels_.data() + std::size_t(y) * std::size_t(bytesPerLine());
}

const std::uint8_t* Image::scanLine(int y) const {
    return pixels_.data() + std::size_t(y) * std::size_t(bytesPerLine());
}

QRgb Image::pixel(int x, int y) const {
    const std::uint8_t* line = scanLine(y);
    if (bitsPerPixel_ == 24)
        return qRgb(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
    const int index = line[x];
    // An index past the palette reads as black, e.g. index 5 in a 2-colour palette.
    return index < palette_.size() ? palette_[index] : qRgb(0, 0, 0);
}

Image Image::copy() const {
    if (!isValid())
        return {};
    Image duplicate = blank(width_, height_, bitsPerPixel_, palette_);
    if (!duplicate.isValid())
        return {};
    // One memcpy of the whole buffer works because both images have the same packed layout.
    std::memcpy(duplicate.pixels_.data(), pixels_.data(), pixels_.size());
    duplicate.takeSettingsOf(*this);
    return duplicate;
}

Image Image::toRgb() const {
    if (bitsPerPixel_ == 24)
        return copy();
    if (!isValid())
        return {};
    Image rgb = blank(width_, height_, 24);
    if (!rgb.isValid())
        return {};
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = scanLine(y);
        std::uint8_t* to = rgb.scanLine(y);
        for (int x = 0; x < width_; ++x, to += 3) {
            // QList::value gives 0 for an index past the palette, so such pixels become black, as
            // in pixel().
            const QRgb colour = palette_.value(from[x]);
            to[0] = std::uint8_t(qRed(colour));
            to[1] = std::uint8_t(qGreen(colour));
            to[2] = std::uint8_t(qBlue(colour));
        }
    }
    rgb.takeSettingsOf(*this);
    return rgb;
}

bool Image::expandCanvas(int left, int top, int right, int bottom, std::uint32_t colour) {
    if (!isValid() || left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    // Sums are taken in 64 bits and clamped before the cast to int, so huge margins cannot wrap
    // into a small or negative side.
    const std::int64_t newWidth = std::int64_t(width_) + left + right;
    const std::int64_t newHeight = std::int64_t(height_) + top + bottom;
    Image expanded =
        blank(int(qMin<std::int64_t>(newWidth, kMaxImageSide + 1)),
              int(qMin<std::int64_t>(newHeight, kMaxImageSide + 1)), bitsPerPixel_, palette_);
    if (!expanded.isValid())
        return false;

    // For example, 0x00FF8000 gives red 255, green 128, blue 0.
    const int red = (colour >> 16) & 0xff, green = (colour >> 8) & 0xff, blue = colour & 0xff;
    if (bitsPerPixel_ == 24) {
        for (int y = 0; y < expanded.height_; ++y) {
            std::uint8_t* line = expanded.scanLine(y);
            for (int x = 0; x < expanded.width_; ++x) {
                line[3 * x] = std::uint8_t(red);
                line[3 * x + 1] = std::uint8_t(green);
                line[3 * x + 2] = std::uint8_t(blue);
            }
        }
    } else {
        // The whole palette raster is filled with the nearest index; the original rows then
        // overwrite its middle.
        const std::uint8_t index = PaletteMatcher(palette_).nearest(red, green, blue);
        std::memset(expanded.pixels_.data(), index, expanded.pixels_.size());
    }
    const int bytesPerPixel = bitsPerPixel_ == 24 ? 3 : 1;
    // Source row y lands on row y + top, `left` pixels in: left = 2 at 24 bits starts at byte 6.
    for (int y = 0; y < height_; ++y)
        std::memcpy(expanded.scanLine(y + top) + left * bytesPerPixel, scanLine(y), bytesPerLine());

    expanded.takeSettingsOf(*this);
    *this = std::move(expanded);
    return true;
}

namespace {

// Moves every pixel (x, y) of `source` to target(x, y) of `turned`.
template <typename Target> void turnPixels(const Image& source, Image& turned, Target target) {
    // Copying bytesPerPixel bytes per pixel serves both layouts, since an indexed pixel is one
    // byte at any depth.
    const int bytesPerPixel = source.bitsPerPixel() == 24 ? 3 : 1;
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* from = source.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const auto [tx, ty] = target(x, y);
            std::memcpy(turned.scanLine(ty) + tx * bytesPerPixel, from + x * bytesPerPixel,
                        bytesPerPixel);
        }
    }
}

} // namespace

// The layout swaps width and height for the tags that turn a quarter.
int Image::uprightWidth() const {
    return OrientedLayout(orientationTag_, width_, height_).width();
}

int Image::uprightHeight() const {
    return OrientedLayout(orientationTag_, width_, height_).height();
}

// Tag 1 already stands upright, so nothing is copied.
void Image::applyOrientation() {
    if (!isValid() || orientationTag_ == 1)
        return;
    const OrientedLayout layout(orientationTag_, width_, height_);
    Image upright = blank(layout.width(), layout.height(), bitsPerPixel_, palette_);
    if (!upright.isValid())
        return;
    turnPixels(*this, upright, [&layout](int x, int y) { return layout.place(x, y); });
    upright.takeSettingsOf(*this);
    // A quarter turn swaps the axes, so the horizontal and vertical resolutions swap too.
    if (layout.swapsSides())
        upright.setDpi(dpiY_, dpiX_);
    // Resetting the tag keeps a second call from turning the pixels again.
    upright.orientationTag_ = 1;
    *this = std::move(upright);
}

// The count handed to toSrgb is pixels, not bytes; the space is dropped even when nothing was
// converted, so colourSpace() reports none afterwards.
void Image::applyColourSpace() {
    if (!colourSpace_)
        return;
    // Only 24-bit pictures come with a colour space; a palette would need
    // its colours converted instead, which no decoder asks for.
    if (isValid() && bitsPerPixel_ == 24)
        colourSpace_->toSrgb(pixels_.data(), std::size_t(width_) * std::size_t(height_));
    colourSpace_.reset();
}

void Image::rotateLeft() {
    if (!isValid())
        return;
    Image turned = blank(height_, width_, bitsPerPixel_, palette_);
    if (!turned.isValid())
        return;
    // With width 4, pixel (3, 0) goes to (0, 0) and (0, 0) goes to (0, 3), the bottom-left.
    const int w = width_;
    // Counter-clockwise: the top-right corner becomes the top-left one.
    turnPixels(*this, turned, [w](int x, int y) { return std::pair{y, w - 1 - x}; });
    turned.takeSettingsOf(*this);
    turned.setDpi(dpiY_, dpiX_);
    *this = std::move(turned);
}

void Image::rotateRight() {
    if (!isValid())
        return;
    Image turned = blank(height_, width_, bitsPerPixel_, palette_);
    if (!turned.isValid())
        return;
    // With height 3, pixel (0, 0) goes to (2, 0) and the bottom-left (0, 2) goes to (0, 0).
    const int h = height_;
    // Clockwise: the top-left corner becomes the top-right one.
    turnPixels(*this, turned, [h](int x, int y) { return std::pair{h - 1 - y, x}; });
    turned.takeSettingsOf(*this);
    turned.setDpi(dpiY_, dpiX_);
    *this = std::move(turned);
}

QImage Image::toQImage() const {
    if (!isValid())
        return {};
    // Indexed8 serves 1-, 4- and 8-bit images alike because each stores one index byte per pixel.
    QImage bitmap(width_, height_,
                  bitsPerPixel_ == 24 ? QImage::Format_RGB888 : QImage::Format_Indexed8);
    if (bitmap.isNull())
        return {};
    if (bitsPerPixel_ != 24)
        bitmap.setColorTable(palette_);
    // QImage pads each row to a multiple of 4 bytes, so rows are copied one by one rather than as
    // one block.
    for (int y = 0; y < height_; ++y)
        std::memcpy(bitmap.scanLine(y), scanLine(y), bytesPerLine());
    // 96 dpi becomes 96 / 0.0254 = 3779.5, rounded to 3780 dots per metre.
    constexpr double kInchesPerMetre = 1.0 / 0.0254;
    bitmap.setDotsPerMeterX(qRound(dpiX_ * kInchesPerMetre));
    bitmap.setDotsPerMeterY(qRound(dpiY_ * kInchesPerMetre));
    return bitmap;
}

namespace {

// One row of a bitmap into 24-bit pixels, transparent pixels on white. Qt's
// BMP reader gives indexed, RGB32 or ARGB32 bitmaps; anything else goes
// through pixel(), slower but complete.
void bitmapRowToRgb(const QImage& bitmap, int y, std::uint8_t* out) {
    const int width = bitmap.width();
    switch (bitmap.format()) {
    case QImage::Format_Indexed8: {
        const uchar* row = bitmap.constScanLine(y);
        const QList<QRgb> table = bitmap.colorTable();
        for (int x = 0; x < width; ++x, out += 3) {
            const QRgb colour = table.value(row[x]);
            out[0] = onWhite(qRed(colour), qAlpha(colour));
            out[1] = onWhite(qGreen(colour), qAlpha(colour));
            out[2] = onWhite(qBlue(colour), qAlpha(colour));
        }
        return;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: {
        const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        // RGB32 is treated as opaque whatever its top byte holds.
        const bool alpha = bitmap.format() == QImage::Format_ARGB32;
        for (int x = 0; x < width; ++x, out += 3) {
            const int a = alpha ? qAlpha(row[x]) : 255;
            out[0] = onWhite(qRed(row[x]), a);
            out[1] = onWhite(qGreen(row[x]), a);
            out[2] = onWhite(qBlue(row[x]), a);
        }
        return;
    }
    // Any other format goes through QImage::pixel, which returns ARGB for every format.
    default:
        for (int x = 0; x < width; ++x, out += 3) {
            const QRgb colour = bitmap.pixel(x, y);
            out[0] = onWhite(qRed(colour), qAlpha(colour));
            out[1] = onWhite(qGreen(colour), qAlpha(colour));
            out[2] = onWhite(qBlue(colour), qAlpha(colour));
        }
    }
}

} // namespace

// Row by row, so no converted full-size copy of the bitmap is ever made.
Image Image::fromQImage(const QImage& bitmap) {
    if (bitmap.isNull())
        return {};
    // The result is always 24-bit, whatever the bitmap's format.
    Image image = blank(bitmap.width(), bitmap.height(), 24);
    if (!image.isValid())
        return {};
    for (int y = 0; y < bitmap.height(); ++y)
        bitmapRowToRgb(bitmap, y, image.scanLine(y));
    constexpr double kMetresPerInch = 0.0254;
    // 3780 dots per metre gives 96.01, rounded to 96; a bitmap with 0 dots per metre yields 0,
    // which setDpi ignores, leaving 96.
    const int dpiX = qRound(bitmap.dotsPerMeterX() * kMetresPerInch);
    const int dpiY = qRound(bitmap.dotsPerMeterY() * kMetresPerInch);
    image.setDpi(dpiX, dpiY);
    return image;
}

} // namespace platform
