/*
 * Resamples images with a separable cubic B-spline. tapsFor precomputes, for each axis, four
 * edge-clamped source indices and their weights for every target coordinate. resampledInto then
 * builds each target pixel from a 4×4 block of source pixels: it weights across columns first,
 * then across rows. Source colours come from the palette or straight from 24-bit bytes. An indexed
 * target takes the entry that PaletteMatcher picks from the source palette. resampled and
 * resampledRgb create a blank target and hand it to resampledInto, while resample swaps the result
 * into this image.
 */
#include "platform/image/image.h"

#include "platform/image/image_limits.h"
#include "platform/image/palette_match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// The cubic B-spline: smooth, never negative, and its four weights always add
// up to one, so a result never leaves the range of its sources.
double cubicBSpline(double distance) {
    const double x = std::fabs(distance);
    if (x < 1.0)
        return (4.0 - 6.0 * x * x + 3.0 * x * x * x) / 6.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}

// The four source coordinates (clamped to the edge) and their weights for
// every target coordinate along one axis.
struct Taps {
    std::vector<std::array<int, 4>> index;
    std::vector<std::array<double, 4>> weight;
};

Taps tapsFor(int sourceSize, int targetSize) {
    Taps taps;
    taps.index.resize(targetSize);
    taps.weight.resize(targetSize);
    const double scale = double(sourceSize) / double(targetSize);
    for (int t = 0; t < targetSize; ++t) {
        // Example: source 4, target 2 gives scale 2. For t=0, position is -0.5 and base is -1, so
        // the coordinates -2..1 clamp to 0,0,0,1. Their distances 1.5, 0.5, -0.5, -1.5 give
        // weights of about 0.021, 0.479, 0.479 and 0.021, which sum to one.
        const double position = t * scale - 0.5;
        const int base = int(std::floor(position));
        for (int m = 0; m < 4; ++m) {
            const int coordinate = base - 1 + m;
            // Only the index is clamped, and the weight still uses the unclamped coordinate. Edge
            // pixels therefore repeat without breaking the sum-to-one rule.
            taps.index[t][m] = std::clamp(coordinate, 0, sourceSize - 1);
            taps.weight[t][m] = cubicBSpline(position - coordinate);
        }
    }
    return taps;
}

// Sums are truncated to bytes. The tiny bias keeps a sum that is whole in exact
// arithmetic from dropping one level through rounding error (flat white would
// otherwise come out 254).
std::uint8_t truncateToByte(double value) {
    constexpr double kRoundingSlack = 1e-9;
    // Example: an exact 255 computed as 254.9999999999 becomes 255.0000000009, which truncates to
    // 255.
    return std::uint8_t(std::clamp(int(value + kRoundingSlack), 0, 255));
}

// Counts target pixels in single precision and calls back every `step` pixels.
class ProgressCounter {
public:
    ProgressCounter(const Image::Progress& callback, int width, int height, float stepPercent)
        : callback_(callback), step_(float(width) * float(height) * 0.01f * stepPercent) {}

    void pixelStarts() {
        // With no callback set, counting is skipped entirely.
        if (!callback_)
            return;
        counter_ += 1.0f;
        if (counter_ >= step_) {
            // The counter subtracts the step instead of resetting to zero, so any fractional
            // remainder carries over and callbacks stay evenly spaced.
            counter_ -= step_;
            callback_();
        }
    }

private:
    // The counter holds a reference, so the Progress object must outlive it. In resampledInto it
    // is the caller's argument, which does.
    const Image::Progress& callback_;
    float step_;
    float counter_ = 0.0f;
};

} // namespace

Image Image::resampled(int newWidth, int newHeight, const Progress& progress,
                       float stepPercent) const {
    if (!isValid() || !imageSizeAllowed(newWidth, newHeight))
        return {};
    return resampledInto(blank(newWidth, newHeight, bitsPerPixel_, palette_), progress,
                         stepPercent);
}

Image Image::resampledRgb(int newWidth, int newHeight) const {
    if (!isValid() || !imageSizeAllowed(newWidth, newHeight))
        return {};
    return resampledInto(blank(newWidth, newHeight, 24), {}, 1000.0f);
}

Image Image::resampledInto(Image target, const Progress& progress, float stepPercent) const {
    if (!target.isValid())
        return {};
    const int newWidth = target.width_, newHeight = target.height_;
    target.takeSettingsOf(*this);

    const Taps columns = tapsFor(width_, newWidth);
    const Taps rows = tapsFor(height_, newHeight);
    ProgressCounter counter(progress, newWidth, newHeight, stepPercent);
    // In an indexed source, each byte is a palette index rather than a colour.
    const bool indexed = bitsPerPixel_ != 24;
    const bool indexedResult = target.bitsPerPixel_ != 24;
    PaletteMatcher matcher(palette_);

    for (int ty = 0; ty < newHeight; ++ty) {
        std::array<const std::uint8_t*, 4> sourceRows;
        // The four source rows are looked up once per target row, not once per pixel.
        for (int m = 0; m < 4; ++m)
            sourceRows[m] = scanLine(rows.index[ty][m]);
        const std::array<double, 4>& wy = rows.weight[ty];
        std::uint8_t* out = target.scanLine(ty);

        for (int tx = 0; tx < newWidth; ++tx) {
            counter.pixelStarts();
            const std::array<int, 4>& xs = columns.index[tx];
            const std::array<double, 4>& wx = columns.weight[tx];
            double red = 0.0, green = 0.0, blue = 0.0;
            for (int j = 0; j < 4; ++j) {
                double rowRed = 0.0, rowGreen = 0.0, rowBlue = 0.0;
                const std::uint8_t* row = sourceRows[j];
                for (int i = 0; i < 4; ++i) {
                    int r, g, b;
                    if (indexed) {
                        const QRgb colour = palette_.value(row[xs[i]]);
                        r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
                    } else {
                        const std::uint8_t* p = row + 3 * xs[i];
                        r = p[0], g = p[1], b = p[2];
                    }
                    rowRed += wx[i] * r;
                    rowGreen += wx[i] * g;
                    rowBlue += wx[i] * b;
                }
                red += wy[j] * rowRed;
                green += wy[j] * rowGreen;
                blue += wy[j] * rowBlue;
            }
            if (indexedResult) {
                out[tx] = matcher.nearest(truncateToByte(red), truncateToByte(green),
                                          truncateToByte(blue));
            } else {
                out[3 * tx] = truncateToByte(red);
                out[3 * tx + 1] = truncateToByte(green);
                out[3 * tx + 2] = truncateToByte(blue);
            }
        }
    }
    return target;
}

bool Image::resample(int newWidth, int newHeight, const Progress& progress, float stepPercent) {
    if (!isValid() || newWidth <= 0 || newHeight <= 0)
        return false;
    // An unchanged size succeeds without resampling or reallocating.
    if (newWidth == width_ && newHeight == height_)
        return true;
    // resampled also applies imageSizeAllowed, a check that resample itself does not make.
    Image target = resampled(newWidth, newHeight, progress, stepPercent);
    if (!target.isValid())
        return false;
    *this = std::move(target);
    return true;
}

} // namespace platform
