#pragma once

#include <cstddef>
#include <cstdint>

// The largest single memory request (malloc, calloc, realloc, and so operator
// new) that the process makes while a watch lives, and the blocks it leaves
// allocated, whoever makes them: the codec libraries included. A test executable that uses it links
// allocation_watch.cpp, which takes the place of the C library's allocation
// functions and hands every call on to them unchanged.
namespace fixtures {

class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::size_t largestRequest() const;
    // How many blocks allocated while the watch lives are not freed yet (-1
    // when there were too many to keep track of).
    std::int64_t stillAllocated() const;
};

} // namespace fixtures
