#pragma once

#include <cstdint>

namespace platform {

// The largest raster any decoder will allocate. Well above what cameras make
// (a 100 MP medium-format back is 11 648 x 8 736); a file that declares more is
// refused after its header and before its pixels are allocated.
inline constexpr int kMaxImageSide = 65535;
inline constexpr std::int64_t kMaxImagePixels = 200'000'000;
// Files above this size are not read at all.
inline constexpr std::int64_t kMaxImageFileBytes = 1'000'000'000;

// All the memory one decode may hold at once: the file's bytes, the finished
// raster and the codec's own buffers (libjpeg's coefficient arrays for a
// progressive file, a de-interlacing buffer, Qt's bitmap for a BMP). Each
// decoder adds up what the header asks for and refuses a file beyond this
// before it allocates the raster, so a tiny hostile file cannot make the
// program take more than this; a 100 MP photo in any layout fits.
inline constexpr std::int64_t kDecodeMemoryBudget = std::int64_t(1) << 30; // 1 GiB

inline bool imageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Whether a decode holding `inputBytes` of file, a raster of `rasterBytes`
// and `workingBytes` of the codec's own stays within the budget.
inline bool decodeFitsBudget(std::int64_t inputBytes, std::int64_t rasterBytes,
                             std::int64_t workingBytes) {
    return inputBytes >= 0 && rasterBytes >= 0 && workingBytes >= 0 &&
           inputBytes + rasterBytes + workingBytes <= kDecodeMemoryBudget;
}

// What remains of the budget for a codec's own buffers (0 when nothing does).
inline std::int64_t decodeBudgetLeft(std::int64_t inputBytes, std::int64_t rasterBytes) {
    const std::int64_t left = kDecodeMemoryBudget - inputBytes - rasterBytes;
    return left > 0 ? left : 0;
}

// The raster bytes of an image: 3 per pixel at 24 bits, else 1 (an index).
inline std::int64_t rasterBytes(std::int64_t width, std::int64_t height, bool rgb) {
    return width * height * (rgb ? 3 : 1);
}

} // namespace platform
