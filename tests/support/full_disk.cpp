/*
 * Sets the soft RLIMIT_FSIZE to the given bytes and keeps the hard limit; the object saves the
 * previous limit first and restores it when destroyed.
 */
#include "tests/support/full_disk.h"

#include <csignal>

namespace testing_support {

FullDisk::FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    fillForGood(bytes);
}

FullDisk::~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
}

void FullDisk::fillForGood(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace testing_support
