#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Owns the pixel bytes of one raster. Large rasters (a decoded photo is tens of
// megabytes) are kept in a small process-wide cache when released and handed
// to the next raster of a similar size: on this stack a fresh allocation of a
// photo's size costs more in page faults than decoding the photo. The cache
// holds at most two rasters (a photo and its preview copy), so memory never
// holds more than one photo's worth beyond what is in use.
class RasterBuffer {
public:
    RasterBuffer() = default;
    // Uninitialised bytes; data() is null when the memory cannot be had.
    explicit RasterBuffer(std::size_t size);
    ~RasterBuffer();

    RasterBuffer(RasterBuffer&& other) noexcept;
    RasterBuffer& operator=(RasterBuffer&& other) noexcept;
    RasterBuffer(const RasterBuffer&) = delete;
    RasterBuffer& operator=(const RasterBuffer&) = delete;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Gives the cached rasters back to the system (e.g. when a run of photos ends).
    static void releaseCached();

    // The largest raster asked for since the last reset: lets tests prove that
    // a file refused for its declared size allocated nothing for its pixels.
    static std::size_t largestRequest();
    static void resetLargestRequest();

private:
    void release();

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace platform
