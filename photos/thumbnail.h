#pragma once

#include "photos/fit.h"
#include "platform/image/image.h"

#include <cstdint>

namespace photos {

// The size of the photo list's thumbnails.
inline constexpr int kThumbnailBox = 100;

// Background colours as the image layer takes them (blue in the lowest byte).
inline constexpr std::uint32_t kThumbnailBackground = 0xffffff; // white
inline constexpr std::uint32_t kPreviewBackground = 0xf0f0ef;   // red 240, green 240, blue 239

// Replaces the image by its thumbnail: fitted into the 100 x 100 box with one
// bicubic resample (never enlarged), stood upright as its orientation tag
// asks and put into sRGB, then centred in a field of `colour`, an odd leftover pixel going right
// and bottom. The result is exactly 100 x 100 unless the fitted size has a
// zero side (a photo 100 times longer than wide), which the resample refuses;
// the margins are then added to the picture as is. The thumbnail is always 24
// bits, a palette image's too.
void VytvorNahled(platform::Image& image, std::uint32_t colour);

// The thumbnail for a screen of `ratio` device pixels to a logical one: the
// same picture in the same 100 x 100 logical box, with the same fit and the
// same margins, only drawn from `ratio` times as many pixels each way (the box
// is 100 x ratio pixels a side, rounded; a photo smaller than the box keeps its
// logical size, so it is enlarged in pixels). `fitted` is the fit of the photo
// as it stands upright; `image` may already be resampled to its size in pixels
// (thumbnailPictureSize), which is then left as it is. At ratio 1 it is
// exactly VytvorNahled.
void nahledPriPomeru(platform::Image& image, const FittedSize& fitted, std::uint32_t colour,
                     double ratio);

// The size in pixels of the picture inside the thumbnail at `ratio`, upright,
// for a photo whose fit in the box is `fitted`.
FittedSize thumbnailPictureSize(const FittedSize& fitted, double ratio);

// The same thumbnail made from a reduced decode: the fit comes from the
// photo's size in its file, so it is exactly the fit VytvorNahled gives the
// whole photo; only the pixels come from the reduced picture. Consumes it.
platform::Image nahledZmensene(platform::Image::Reduced fotka, std::uint32_t colour,
                               double ratio = 1.0);

// The longer side a reduced decode keeps for a thumbnail: twice the box, so
// the resample still has several pixels to blend for each of the thumbnail's.
inline constexpr int kThumbnailDecodeSide = 2 * kThumbnailBox;

// The longer side a reduced decode keeps for thumbnails up to `ratio`: the same
// as at 1 up to a ratio of 2 (the reduced decode already has a pixel for each
// of a 2x thumbnail's), more only beyond.
int thumbnailDecodeSide(double largestRatio);

} // namespace photos
