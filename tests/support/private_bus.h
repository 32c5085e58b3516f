#pragma once

#include "platform/desktop_bus/desktop_bus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

// A message bus of the test's own: dbus-daemon started with a configuration
// that starts no services, so nothing of the real desktop ever answers on it.
// The daemon is the test's child and ends with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    // What failed to start, for the test's message.
    const QString& failure() const { return failure_; }
    const QString& address() const { return address_; }

    // A new connection to the bus (a fake service's own, or the program's);
    // each name gives a connection of its own, ended with the bus.
    QDBusConnection connection(const QString& name) const;
    platform::DesktopBus desktopBus(const QString& name) const;

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString failure_;
    mutable QStringList connections_;
    QString qualified(const QString& name) const;
};

} // namespace testing_support
