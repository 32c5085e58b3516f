#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <cstdint>

// What the upload does to a photo before it is sent, on top of loading,
// turning and encoding.
namespace photos {

// Photos are sent shrunk to fit this box, never enlarged.
inline constexpr int kUploadBox = 800;

// The preview of the photo being sent: its thumbnail on `colour`, upright,
// the same pixels that VytvorNahled makes of a copy, but made from a reduced
// copy so that the photo is neither changed nor duplicated at full size. At
// another `ratio` of device pixels to logical ones, the thumbnail that
// nahledPriPomeru makes, resampled once from the whole photo.
platform::Image nahledFotky(const platform::Image& fotka, std::uint32_t colour, double ratio = 1.0);

// Shrinks the photo, as it stands upright, to fit kUploadBox x kUploadBox with
// one bicubic resample that calls `progress` each time another 1 % of the
// output pixels is done, and stands the result upright (orientation tag 1)
// in sRGB. Returns false when the photo already fits: then it is only stood
// upright and put into sRGB.
// A photo so long and thin that a fitted side would be 0 keeps a side of 1
// pixel.
bool zmensiProUpload(platform::Image& fotka, const platform::Image::Progress& progress);

} // namespace photos
