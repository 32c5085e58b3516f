#pragma once

#include "platform/desktop_bus/desktop_bus.h"
#include "platform/ui/activation_token.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>

namespace platform {

// One program per session: the first start owns a well-known name on the
// session bus and offers the freedesktop.org org.freedesktop.Application
// interface (Activate, Open, ActivateAction) under it; a later start hands
// its files to that program and ends. Without a session bus every start is a
// program of its own.
class ApplicationService : public QObject {
    Q_OBJECT
public:
    ApplicationService(DesktopBus session, const QString& busName, QObject* parent = nullptr);
    ~ApplicationService() override;

    enum class Claim {
        Ours,  // this program answers from now on
        Taken, // another program of this session owns the name
        NoBus, // no session bus, or it refused the name
    };
    // Takes the name, once; two starts at the same moment never both get it.
    Claim claim();

    // The later start: the files (absolute paths; none for a plain start)
    // and the activation token go to the program that owns the name. False
    // when it did not answer within the time: this start then goes on alone.
    bool handOver(const QStringList& files, const ActivationToken& token,
                  std::chrono::milliseconds timeLimit) const;

    // The object path of the interface: the bus name with dots as slashes.
    static QString objectPath(const QString& busName);

signals:
    // Another start of the program asked for the window ...
    void activated(const platform::ActivationToken& token);
    // ... or gave it files: local paths, in the order given.
    void filesOpened(const QStringList& files, const platform::ActivationToken& token);

private:
    friend class ApplicationAdaptor;

    DesktopBus session_;
    QString busName_;
    bool registered_ = false;
};

} // namespace platform
