#pragma once

#include "platform/store/file_descriptor.h"

#include <QString>
#include <memory>

namespace platform {

// A lock that one running program holds on a file of its own folder for as
// long as it lives: flock on a descriptor kept open. The kernel lets go of it
// however the program ends (a kill, a crash, a power cut's reboot), so no
// leftover ever keeps the next program out, whatever the file holds (nothing,
// another host's name, garbage); only a program still running does. It works
// between hosts that share the folder over NFS too, where the kernel locks the
// file on the server.
class HeldFileLock {
public:
    enum class Outcome {
        Taken,
        HeldElsewhere, // another running program holds it
        Failed,        // the file could not be opened or locked: `error` says why
    };

    // Takes the lock on `path` (made, readable by the user only, when missing)
    // without waiting.
    static std::unique_ptr<HeldFileLock> take(const QString& path, Outcome* outcome,
                                              QString* error = nullptr);

    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;
    // Closing the descriptor lets go of the lock.
    ~HeldFileLock() = default;

private:
    explicit HeldFileLock(int fd) : file_(fd) {}
    FileDescriptor file_;
};

} // namespace platform
