#include "platform/image/raster_buffer.h"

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
    // The kept block is reused only when the request fills at least half of
    // it, so a thumbnail never pins a photo-sized block.
    Block take(std::size_t size) {
        std::lock_guard lock(mutex_);
        if (!kept_.data || kept_.capacity < size || size < kept_.capacity / 2)
            return {};
        return std::exchange(kept_, Block{});
    }

    // Keeps the block while work is going on (the newest one: the next photo
    // of a run is most like the last), frees it otherwise.
    void give(Block block) {
        std::unique_lock lock(mutex_);
        if (recyclers_ == 0) {
            lock.unlock();
            std::free(block.data);
            return;
        }
        std::free(std::exchange(kept_, block).data);
    }

    void clear() {
        std::lock_guard lock(mutex_);
        std::free(std::exchange(kept_, Block{}).data);
    }

    std::size_t keptBytes() {
        std::lock_guard lock(mutex_);
        return kept_.capacity;
    }

    void startRecycling() {
        std::lock_guard lock(mutex_);
        ++recyclers_;
    }

    void stopRecycling() {
        std::lock_guard lock(mutex_);
        if (--recyclers_ == 0)
            std::free(std::exchange(kept_, Block{}).data);
    }

private:
    std::mutex mutex_;
    Block kept_;
    int recyclers_ = 0;
};

std::atomic<std::size_t> largestRequestSeen{0};

// Never destroyed: an image that outlives the statics (a global one) still
// returns its raster to a live cache at exit.
RasterCache& cache() {
    static RasterCache* const instance = new RasterCache;
    return *instance;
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

std::size_t RasterBuffer::keptBytes() {
    return cache().keptBytes();
}

RasterRecycling::RasterRecycling() {
    cache().startRecycling();
}

RasterRecycling::~RasterRecycling() {
    cache().stopRecycling();
}

std::size_t RasterBuffer::largestRequest() {
    return largestRequestSeen.load();
}

void RasterBuffer::resetLargestRequest() {
    largestRequestSeen.store(0);
}

} // namespace platform
