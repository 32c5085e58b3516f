#include "allocation_watch.h"

#include <atomic>

// glibc lets a program define its own malloc, free, calloc and realloc; these
// only note the size and call glibc's own, so every pointer stays glibc's and
// its other functions (memalign, malloc_usable_size) keep working on them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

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
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    // An overflowing product is refused by glibc; the note only has to be large.
    note(size != 0 && count > std::size_t(-1) / size ? std::size_t(-1) : count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept {
    note(size);
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept {
    __libc_free(pointer);
}

} // extern "C"

namespace fixtures {

AllocationWatch::AllocationWatch() {
    largest.store(0);
    watching.store(true);
}

AllocationWatch::~AllocationWatch() {
    watching.store(false);
}

std::size_t AllocationWatch::largestRequest() const {
    return largest.load();
}

} // namespace fixtures
