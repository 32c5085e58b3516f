#pragma once

#include <unistd.h>

namespace platform {

// A descriptor of an open file or folder, closed when it goes. It is never
// copied, so no path closes it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // -1 when the open failed (errno tells why).
    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace platform
