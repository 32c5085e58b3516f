#pragma once

#include <cstdint>

namespace platform {

// The largest raster any decoder will allocate. Well above what cameras make
// (a 100 MP medium-format back is 11 648 x 8 736); a file that declares more is
// refused after its header and before its pixels are allocated, so a tiny
// hostile file cannot make the program take gigabytes.
inline constexpr int kMaxImageSide = 65535;
inline constexpr std::int64_t kMaxImagePixels = 200'000'000;
// Files above this size are not read at all.
inline constexpr std::int64_t kMaxImageFileBytes = 1'000'000'000;

inline bool imageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

} // namespace platform
