#pragma once

#include <cstdint>
#include <mutex>

namespace platform {

// A decode that holds at least this much at once (the file, the raster and
// the codec's own buffers) is a large one.
inline constexpr std::int64_t kLargeDecodeBytes = std::int64_t(16) << 20;

// Large decodes take turns, whatever thread they run on; small ones never
// wait. Photos decoded side by side then hold no more than one large decode
// and a few small ones would. A decoder holds its turn from the moment its
// header has told what the pixels need until it is done.
class DecodeTurn {
public:
    explicit DecodeTurn(std::int64_t bytes);
    DecodeTurn(const DecodeTurn&) = delete;
    DecodeTurn& operator=(const DecodeTurn&) = delete;

private:
    std::unique_lock<std::mutex> turn_;
};

} // namespace platform
