/*
 * Stands in for logind's Inhibit on the test's bus. It hands out pipe write ends as locks and
 * keeps the read ends to see when a lock is released. Every call is recorded first, and the refuse
 * and holdAnswers switches then turn it into an error reply or a reply delayed until answerHeld.
 * locksHeld polls the kept read ends, and the destructor closes them.
 */
#include "tests/support/fake_logind.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testing_support {

FakeLogind::FakeLogind(QDBusConnection bus) : bus_(bus) {
    registered_ = bus_.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                      QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(QStringLiteral("org.freedesktop.login1"));
}

FakeLogind::~FakeLogind() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.login1"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    for (int fd : readEnds_)
        ::close(fd);
}

QDBusUnixFileDescriptor FakeLogind::newLock() {
    int ends[2];
    // If no pipe can be made, an invalid descriptor is returned and nothing is kept.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    readEnds_.append(ends[0]);
    QDBusUnixFileDescriptor lock(ends[1]); // a copy of its own
    ::close(ends[1]);
    return lock;
}

QDBusUnixFileDescriptor FakeLogind::Inhibit(const QString& what, const QString& who,
                                            const QString& why, const QString& mode) {
    // Recorded before the switches are consulted, so refused and held calls are counted too.
    requests_.append({what, who, why, mode});
    if (refuse) {
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                       QStringLiteral("refused by the test"));
        return {};
    }
    if (holdAnswers) {
        setDelayedReply(true);
        // The call's message is kept so that answerHeld can reply to it later.
        held_.append(message());
        return {};
    }
    return newLock();
}

void FakeLogind::answerHeld() {
    // std::exchange empties held_ before the replies go out, and each held call gets a fresh lock.
    for (const QDBusMessage& request : std::exchange(held_, {}))
        bus_.send(request.createReply(QVariant::fromValue(newLock())));
}

int FakeLogind::locksHeld() const {
    int held = 0;
    for (int fd : readEnds_) {
        // A zero timeout, so the look never blocks.
        pollfd look{fd, POLLIN, 0};
        // The write end's last copy closed: the read end reports a hang-up.
        if (::poll(&look, 1, 0) == 0)
            ++held;
    }
    return held;
}

} // namespace testing_support
