#pragma once

#include <cstddef>

// The largest single memory request (malloc, calloc, realloc, and so operator
// new) that the process makes while a watch lives, whoever makes it: the codec
// libraries included. A test executable that uses it links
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
};

} // namespace fixtures
