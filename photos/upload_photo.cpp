#include "photos/upload_photo.h"

#include "photos/fit.h"
#include "photos/thumbnail.h"
#include "platform/image/orientation.h"

#include <algorithm>

namespace photos {
namespace {

// The upright size `fitted` as the stored pixels lie.
std::pair<int, int> storedSize(const platform::Image& fotka, const FittedSize& fitted) {
    if (platform::OrientedLayout(fotka.orientationTag(), 0, 0).swapsSides())
        return {fitted.height, fitted.width};
    return {fitted.width, fitted.height};
}

} // namespace

platform::Image nahledFotky(const platform::Image& fotka, std::uint32_t colour, double ratio) {
    const FittedSize fitted =
        PrizpusobRozmery(fotka.uprightWidth(), fotka.uprightHeight(), kThumbnailBox, kThumbnailBox);
    // Resampling the photo to the picture's size first is what the
    // thumbnail's own resample does (into 24 bits for a palette photo); it
    // then finds the size already right and only stands it upright and adds
    // margins. At 1 a photo that fits is not resampled at all.
    const FittedSize picture = thumbnailPictureSize(fitted, ratio);
    const bool resample =
        fitted.changed || picture.width != fitted.width || picture.height != fitted.height;
    const auto [width, height] = storedSize(fotka, picture);
    platform::Image nahled = !resample                    ? platform::Image()
                             : fotka.bitsPerPixel() == 24 ? fotka.resampled(width, height)
                                                          : fotka.resampledRgb(width, height);
    if (!nahled.isValid())
        nahled = fotka.copy();
    nahledPriPomeru(nahled, fitted, colour, ratio);
    return nahled;
}

// The fit is the upright photo's, so what is sent has the size the list
// showed; the pixels are stood upright once they are small.
bool zmensiProUpload(platform::Image& fotka, const platform::Image::Progress& progress) {
    const FittedSize fitted =
        PrizpusobRozmery(fotka.uprightWidth(), fotka.uprightHeight(), kUploadBox, kUploadBox);
    if (fitted.changed) {
        const auto [width, height] = storedSize(fotka, fitted);
        constexpr float kProgressStepPercent = 1.0f;
        fotka.resample(std::max(width, 1), std::max(height, 1), progress, kProgressStepPercent);
    }
    fotka.applyOrientation();
    fotka.applyColourSpace();
    return fitted.changed;
}

} // namespace photos
