#include "photos/thumbnail.h"

#include "photos/fit.h"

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

} // namespace

// A palette image is resampled straight into 24 bits (as a 24-bit copy
// would be, without making one): its margins then take exactly `colour`
// instead of the nearest palette entry, and the picture keeps its blends.
void VytvorNahled(platform::Image& image, std::uint32_t colour) {
    const FittedSize fitted =
        PrizpusobRozmery(image.width(), image.height(), kThumbnailBox, kThumbnailBox);
    if (image.isValid() && image.bitsPerPixel() != 24) {
        const bool sameSize = fitted.width == image.width() && fitted.height == image.height();
        platform::Image rgb =
            sameSize ? image.toRgb() : image.resampledRgb(fitted.width, fitted.height);
        image = rgb.isValid() ? std::move(rgb) : image.toRgb();
    } else {
        image.resample(fitted.width, fitted.height);
    }
    // From the fitted size, not from the image: they differ when the resample refused.
    const Margins horizontal = marginsFor(fitted.width, kThumbnailBox);
    const Margins vertical = marginsFor(fitted.height, kThumbnailBox);
    if (horizontal.before || horizontal.after || vertical.before || vertical.after)
        image.expandCanvas(horizontal.before, vertical.before, horizontal.after, vertical.after,
                           colour);
}

} // namespace photos
