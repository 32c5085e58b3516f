#include "photos/thumbnail.h"

#include "photos/fit.h"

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

void VytvorNahled(platform::Image& image, std::uint32_t colour) {
    const FittedSize fitted =
        PrizpusobRozmery(image.width(), image.height(), kThumbnailBox, kThumbnailBox);
    image.resample(fitted.width, fitted.height);
    // From the fitted size, not from the image: they differ when the resample refused.
    const Margins horizontal = marginsFor(fitted.width, kThumbnailBox);
    const Margins vertical = marginsFor(fitted.height, kThumbnailBox);
    if (horizontal.before || horizontal.after || vertical.before || vertical.after)
        image.expandCanvas(horizontal.before, vertical.before, horizontal.after, vertical.after,
                           colour);
}

} // namespace photos
