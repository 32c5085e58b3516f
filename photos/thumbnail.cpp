#include "photos/thumbnail.h"

#include "platform/image/orientation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace photos {
namespace {

// A place or length in the logical box, in pixels at `ratio`: the edges of
// margins and picture are scaled, so the parts always add up to the box.
int inPixels(int logical, double ratio) {
    return int(std::lround(logical * ratio));
}

struct Span {
    int before = 0;
    int picture = 0;
    int after = 0;
};

// The margins are those of the fitted size in the logical box (an odd leftover
// pixel going after the picture), whatever the ratio.
Span spanFor(int fitted, double ratio) {
    if (fitted >= kThumbnailBox)
        return {0, inPixels(fitted, ratio), 0};
    const int before = (kThumbnailBox - fitted) / 2;
    const int end = before + fitted;
    return {inPixels(before, ratio), inPixels(end, ratio) - inPixels(before, ratio),
            inPixels(kThumbnailBox, ratio) - inPixels(end, ratio)};
}

// A palette image is resampled straight into 24 bits (as a 24-bit copy
// would be, without making one): its margins then take exactly `colour`
// instead of the nearest palette entry, and the picture keeps its blends.
// `fitted` is the upright size; the resample works on the stored pixels, and
// turning the thumbnail afterwards is cheap.
void thumbnailOfFittedSize(platform::Image& image, const FittedSize& fitted, std::uint32_t colour,
                           double ratio) {
    const Span horizontal = spanFor(fitted.width, ratio);
    const Span vertical = spanFor(fitted.height, ratio);
    const bool swaps = platform::OrientedLayout(image.orientationTag(), 0, 0).swapsSides();
    const int width = swaps ? vertical.picture : horizontal.picture;
    const int height = swaps ? horizontal.picture : vertical.picture;
    if (image.isValid() && image.bitsPerPixel() != 24) {
        const bool sameSize = width == image.width() && height == image.height();
        platform::Image rgb = sameSize ? image.toRgb() : image.resampledRgb(width, height);
        image = rgb.isValid() ? std::move(rgb) : image.toRgb();
    } else {
        image.resample(width, height);
    }
    image.applyOrientation();
    image.applyColourSpace();
    // From the fitted size, not from the image: they differ when the resample refused.
    if (horizontal.before || horizontal.after || vertical.before || vertical.after)
        image.expandCanvas(horizontal.before, vertical.before, horizontal.after, vertical.after,
                           colour);
}

} // namespace

void VytvorNahled(platform::Image& image, std::uint32_t colour) {
    nahledPriPomeru(
        image,
        PrizpusobRozmery(image.uprightWidth(), image.uprightHeight(), kThumbnailBox, kThumbnailBox),
        colour, 1.0);
}

void nahledPriPomeru(platform::Image& image, const FittedSize& fitted, std::uint32_t colour,
                     double ratio) {
    thumbnailOfFittedSize(image, fitted, colour, ratio);
}

FittedSize thumbnailPictureSize(const FittedSize& fitted, double ratio) {
    return {spanFor(fitted.width, ratio).picture, spanFor(fitted.height, ratio).picture,
            fitted.changed};
}

platform::Image nahledZmensene(platform::Image::Reduced fotka, std::uint32_t colour, double ratio) {
    const platform::OrientedLayout upright(fotka.image.orientationTag(), fotka.fileWidth,
                                           fotka.fileHeight);
    thumbnailOfFittedSize(
        fotka.image,
        PrizpusobRozmery(upright.width(), upright.height(), kThumbnailBox, kThumbnailBox), colour,
        ratio);
    return std::move(fotka.image);
}

int thumbnailDecodeSide(double largestRatio) {
    return std::max(kThumbnailDecodeSide, int(std::ceil(kThumbnailBox * largestRatio)));
}

} // namespace photos
