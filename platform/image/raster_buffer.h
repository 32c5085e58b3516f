#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Owns the pixel bytes of one raster. While a RasterRecycling lives, a large
// raster (a decoded photo is tens of megabytes) is kept when released and
// handed to the next raster of a similar size: on this stack a fresh
// allocation of a photo's size costs more in page faults than decoding the
// photo. At most one raster is kept, so memory holds at most one photo's
// worth beyond what is in use, and nothing once the work is over.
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

    // Gives the kept raster back to the system.
    static void releaseCached();
    // The bytes of the kept raster (0 when none is kept).
    static std::size_t keptBytes();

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

// A run of work on photos (adding photos, a turn, an upload run): while at
// least one lives, released rasters are recycled; when the last one ends, the
// kept raster goes back to the system.
class RasterRecycling {
public:
    RasterRecycling();
    ~RasterRecycling();
    RasterRecycling(const RasterRecycling&) = delete;
    RasterRecycling& operator=(const RasterRecycling&) = delete;
};

} // namespace platform
