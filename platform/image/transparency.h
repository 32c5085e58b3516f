#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// Every format lays its transparent pixels on white, in thumbnails and in
// what is uploaded alike: white is the background of the photo list and of
// the service's pages, and a picture without alpha cannot carry it further.

// A colour with straight (unassociated) alpha, on white.
inline std::uint8_t onWhite(int colour, int alpha) {
    return std::uint8_t((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// A colour already multiplied by its alpha (libtiff's RGBA reader), on white.
inline std::uint8_t premultipliedOnWhite(int colour, int alpha) {
    return std::uint8_t(std::clamp(colour + 255 - alpha, 0, 255));
}

} // namespace platform
