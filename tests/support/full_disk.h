#pragma once

#include <sys/resource.h>

namespace testing_support {

// A disk that is full for this process while it lives: no write may make a
// file larger than `bytes` (RLIMIT_FSIZE), so every write that would grow a
// file fails as on a full disk (EFBIG where the disk says ENOSPC; the signal
// that would end the process is ignored). Files already larger cannot grow
// at all; new ones get at most `bytes`. Keep its life short: the test's own
// output, when it goes to a file, cannot grow meanwhile either.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // For a process that ends with it (a child killed later): never undone.
    static void fillForGood(rlim_t bytes = 0);

private:
    rlimit before_{};
};

} // namespace testing_support
