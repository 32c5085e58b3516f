/*
 * Takes an exclusive flock, without blocking, on a file opened or created for the purpose, and
 * returns the owning object, or null with the outcome.
 */
#include "platform/store/file_lock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

namespace platform {

std::unique_ptr<HeldFileLock> HeldFileLock::take(const QString& path, Outcome* outcome,
                                                 QString* error) {
    // errno is saved first, before anything else can change it, for the error text.
    const auto failed = [&](Outcome why) -> std::unique_ptr<HeldFileLock> {
        const int cause = errno;
        if (outcome)
            *outcome = why;
        if (error && why == Outcome::Failed)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                  QString::fromLocal8Bit(std::strerror(cause)));
        return nullptr;
    };
    // Never through a link someone planted under the lock's name.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(Outcome::Failed);
    // The descriptor is owned before locking, so returning null on a failed lock closes it.
    std::unique_ptr<HeldFileLock> lock(new HeldFileLock(fd));
    int taken;
    do {
        // A signal may interrupt flock; only EWOULDBLOCK means another holder.
        taken = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0)
        return failed(errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed);
    if (outcome)
        *outcome = Outcome::Taken;
    return lock;
}

} // namespace platform
