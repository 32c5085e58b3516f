#include "allocation_watch.h"

#include <atomic>
#include <cstdint>

// glibc lets a program define its own malloc, free, calloc and realloc; these
// only take note and call glibc's own, so every pointer stays glibc's and its
// other functions (memalign, malloc_usable_size) keep working on them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

// The blocks allocated while watching and not freed since, in a table of its
// own (the allocator cannot use one that allocates): open addressing, a
// freed block's slot marked so that searches go on past it.
constexpr std::size_t kSlots = std::size_t(1) << 18;
const std::uintptr_t kFreedSlot = 1;
std::atomic<std::uintptr_t> table[kSlots];
std::atomic<std::int64_t> held{0};
std::atomic<bool> tableFull{false};

std::size_t slotOf(std::uintptr_t block) {
    return (block >> 4) * 0x9e3779b97f4a7c15u >> 46; // 18 bits
}

void remember(const void* pointer) {
    if (!pointer || !watching.load(std::memory_order_relaxed))
        return;
    const auto block = reinterpret_cast<std::uintptr_t>(pointer);
    for (std::size_t i = 0, at = slotOf(block); i < kSlots; ++i, at = (at + 1) % kSlots) {
        std::uintptr_t empty = 0;
        if (table[at].compare_exchange_strong(empty, block)) {
            held.fetch_add(1);
            return;
        }
    }
    tableFull.store(true);
}

void forget(const void* pointer) {
    if (!pointer || held.load(std::memory_order_relaxed) == 0)
        return;
    const auto block = reinterpret_cast<std::uintptr_t>(pointer);
    for (std::size_t i = 0, at = slotOf(block); i < kSlots; ++i, at = (at + 1) % kSlots) {
        std::uintptr_t seen = table[at].load();
        if (seen == 0)
            return; // not one of them
        if (seen == block && table[at].compare_exchange_strong(seen, kFreedSlot)) {
            held.fetch_sub(1);
            return;
        }
    }
}

void note(std::size_t size) {
    if (!watching.load(std::memory_order_relaxed))
        return;
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    note(size);
    void* pointer = __libc_malloc(size);
    remember(pointer);
    return pointer;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    // An overflowing product is refused by glibc; the note only has to be large.
    note(size != 0 && count > std::size_t(-1) / size ? std::size_t(-1) : count * size);
    void* pointer = __libc_calloc(count, size);
    remember(pointer);
    return pointer;
}

void* realloc(void* pointer, std::size_t size) noexcept {
    note(size);
    void* moved = __libc_realloc(pointer, size);
    if (moved != pointer || size == 0) {
        if (moved || size == 0)
            forget(pointer); // moved or freed; a failed realloc leaves the block
        remember(moved);
    }
    return moved;
}

void free(void* pointer) noexcept {
    forget(pointer);
    __libc_free(pointer);
}

} // extern "C"

namespace fixtures {

AllocationWatch::AllocationWatch() {
    watching.store(false);
    for (auto& slot : table)
        slot.store(0, std::memory_order_relaxed);
    held.store(0);
    tableFull.store(false);
    largest.store(0);
    watching.store(true);
}

AllocationWatch::~AllocationWatch() {
    watching.store(false);
}

std::size_t AllocationWatch::largestRequest() const {
    return largest.load();
}

std::int64_t AllocationWatch::stillAllocated() const {
    return tableFull.load() ? -1 : held.load();
}

} // namespace fixtures
