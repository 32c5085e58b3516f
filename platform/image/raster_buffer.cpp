#include "platform/image/raster_buffer.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <utility>

namespace platform {
namespace {

// Below this size the system allocator is fast enough on its own.
constexpr std::size_t kCachedMinimum = 4u << 20;
constexpr std::size_t kHugePage = 2u << 20;

struct Block {
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
};

class RasterCache {
public:
    // A cached block is reused only when the request fills at least half of it,
    // so a thumbnail never pins a photo-sized block.
    Block take(std::size_t size) {
        std::lock_guard lock(mutex_);
        Block* best = nullptr;
        for (Block& block : blocks_) {
            if (block.data && block.capacity >= size && size >= block.capacity / 2 &&
                (!best || block.capacity < best->capacity))
                best = &block;
        }
        if (!best)
            return {};
        return std::exchange(*best, Block{});
    }

    // Keeps the block, dropping the smallest cached one when both slots are used.
    void give(Block block) {
        std::lock_guard lock(mutex_);
        Block* slot = nullptr;
        for (Block& candidate : blocks_) {
            if (!candidate.data) {
                slot = &candidate;
                break;
            }
            if (!slot || candidate.capacity < slot->capacity)
                slot = &candidate;
        }
        if (slot->data && slot->capacity > block.capacity) {
            std::free(block.data);
            return;
        }
        std::free(slot->data);
        *slot = block;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        for (Block& block : blocks_) {
            std::free(block.data);
            block = {};
        }
    }

private:
    std::mutex mutex_;
    std::array<Block, 2> blocks_{};
};

std::atomic<std::size_t> largestRequestSeen{0};

RasterCache& cache() {
    static RasterCache instance;
    return instance;
}

// Large rasters start on a huge-page boundary and ask for huge pages: a first
// touch then faults once per 2 MB instead of once per 4 kB.
Block allocateFresh(std::size_t size) {
    if (size < kCachedMinimum)
        return {static_cast<std::uint8_t*>(std::malloc(size)), size};
    const std::size_t capacity = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* data = std::aligned_alloc(kHugePage, capacity);
    if (data)
        madvise(data, capacity, MADV_HUGEPAGE);
    return {static_cast<std::uint8_t*>(data), capacity};
}

} // namespace

RasterBuffer::RasterBuffer(std::size_t size) {
    if (size == 0)
        return;
    std::size_t seen = largestRequestSeen.load();
    while (size > seen && !largestRequestSeen.compare_exchange_weak(seen, size)) {
    }
    Block block = size >= kCachedMinimum ? cache().take(size) : Block{};
    if (!block.data)
        block = allocateFresh(size);
    if (!block.data)
        return;
    data_ = block.data;
    size_ = size;
    capacity_ = block.capacity;
}

RasterBuffer::~RasterBuffer() {
    release();
}

RasterBuffer::RasterBuffer(RasterBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

RasterBuffer& RasterBuffer::operator=(RasterBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void RasterBuffer::release() {
    if (!data_)
        return;
    if (capacity_ >= kCachedMinimum)
        cache().give({data_, capacity_});
    else
        std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

void RasterBuffer::releaseCached() {
    cache().clear();
}

std::size_t RasterBuffer::largestRequest() {
    return largestRequestSeen.load();
}

void RasterBuffer::resetLargestRequest() {
    largestRequestSeen.store(0);
}

} // namespace platform
