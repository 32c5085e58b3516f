#include "photos/upload_photo.h"

#include "photos/fit.h"
#include "photos/thumbnail.h"

#include <algorithm>

namespace photos {

platform::Image nahledFotky(const platform::Image& fotka, std::uint32_t colour) {
    const FittedSize fitted =
        PrizpusobRozmery(fotka.width(), fotka.height(), kThumbnailBox, kThumbnailBox);
    // Resampling the photo to the fitted size first is what VytvorNahled's own
    // resample does (into 24 bits for a palette photo); it then finds the size
    // already right and only adds margins.
    platform::Image nahled = !fitted.changed ? platform::Image()
                             : fotka.bitsPerPixel() == 24
                                 ? fotka.resampled(fitted.width, fitted.height)
                                 : fotka.resampledRgb(fitted.width, fitted.height);
    if (!nahled.isValid())
        nahled = fotka.copy();
    VytvorNahled(nahled, colour);
    return nahled;
}

bool zmensiProUpload(platform::Image& fotka, const platform::Image::Progress& progress) {
    const FittedSize fitted =
        PrizpusobRozmery(fotka.width(), fotka.height(), kUploadBox, kUploadBox);
    if (!fitted.changed)
        return false;
    constexpr float kProgressStepPercent = 1.0f;
    fotka.resample(std::max(fitted.width, 1), std::max(fitted.height, 1), progress,
                   kProgressStepPercent);
    return true;
}

} // namespace photos
