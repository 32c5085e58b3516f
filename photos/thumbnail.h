#pragma once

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

// The same thumbnail made from a reduced decode: the fit comes from the
// photo's size in its file, so it is exactly the fit VytvorNahled gives the
// whole photo; only the pixels come from the reduced picture. Consumes it.
platform::Image nahledZmensene(platform::Image::Reduced fotka, std::uint32_t colour);

// The longer side a reduced decode keeps for a thumbnail: twice the box, so
// the resample still has several pixels to blend for each of the thumbnail's.
inline constexpr int kThumbnailDecodeSide = 2 * kThumbnailBox;

} // namespace photos
