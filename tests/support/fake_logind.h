#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QString>

namespace testing_support {

// logind's inhibitor lock as the program uses it, on a bus of the test's own.
// Inhibit hands out the write end of a pipe and keeps the read end, so the
// test sees a lock end the moment every copy of the descriptor the program
// got is closed: by the program, or by its death.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit FakeLogind(QDBusConnection bus);
    ~FakeLogind() override;

    bool isRegistered() const { return registered_; }

    struct Request {
        QString what, who, why, mode;
    };
    const QList<Request>& requests() const { return requests_; }
    // Locks handed out whose descriptor is still open somewhere.
    int locksHeld() const;

    // An error instead of a lock (a policy that refuses the program).
    bool refuse = false;
    // Answers wait until answerHeld(): the program must not wait meanwhile.
    bool holdAnswers = false;
    void answerHeld();

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode);

private:
    QDBusUnixFileDescriptor newLock();

    QDBusConnection bus_;
    bool registered_ = false;
    QList<Request> requests_;
    QList<int> readEnds_;
    QList<QDBusMessage> held_;
};

} // namespace testing_support
