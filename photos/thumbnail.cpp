#include "photos/thumbnail.h"

#include "photos/fit.h"
#include "platform/image/orientation.h"

#include <utility>

namespace photos {
namespace {

struct Margins {
    int before = 0;
    int after = 0;
};

Margins marginsFor(int fitted, int box) {
    if (fitted >= box)
        return {};
    const int before = (box - fitted) / 2;
    return {before, box - fitted - before};
}

// A palette image is resampled straight into 24 bits (as a 24-bit copy
// would be, without making one): its margins then take exactly `colour`
// instead of the nearest palette entry, and the picture keeps its blends.
// `fitted` is the upright size; the resample works on the stored pixels, and
// turning the thumbnail afterwards is cheap.
void thumbnailOfFittedSize(platform::Image& image, const FittedSize& fitted, std::uint32_t colour) {
    const bool swaps = platform::OrientedLayout(image.orientationTag(), 0, 0).swapsSides();
    const int width = swaps ? fitted.height : fitted.width;
    const int height = swaps ? fitted.width : fitted.height;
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
    const Margins horizontal = marginsFor(fitted.width, kThumbnailBox);
    const Margins vertical = marginsFor(fitted.height, kThumbnailBox);
    if (horizontal.before || horizontal.after || vertical.before || vertical.after)
        image.expandCanvas(horizontal.before, vertical.before, horizontal.after, vertical.after,
                           colour);
}

} // namespace

void VytvorNahled(platform::Image& image, std::uint32_t colour) {
    thumbnailOfFittedSize(
        image,
        PrizpusobRozmery(image.uprightWidth(), image.uprightHeight(), kThumbnailBox, kThumbnailBox),
        colour);
}

platform::Image nahledZmensene(platform::Image::Reduced fotka, std::uint32_t colour) {
    const platform::OrientedLayout upright(fotka.image.orientationTag(), fotka.fileWidth,
                                           fotka.fileHeight);
    thumbnailOfFittedSize(
        fotka.image,
        PrizpusobRozmery(upright.width(), upright.height(), kThumbnailBox, kThumbnailBox), colour);
    return std::move(fotka.image);
}

} // namespace photos
