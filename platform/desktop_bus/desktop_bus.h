#pragma once

#include <QString>
#include <utility>

namespace platform {

// One connection to a message bus of the desktop, or none. Copies name the
// same connection. The pieces of this folder take one and stay silent when it
// is not connected: a desktop without a bus, logind or a notification server
// gets the program as it always was.
class DesktopBus {
public:
    // The user's session bus, when the session has one: its address in the
    // environment, or the user's bus socket in the runtime folder. The program
    // never starts a bus of its own, as the D-Bus library would under X11.
    static DesktopBus session();
    // The machine's system bus (logind, NetworkManager).
    static DesktopBus system();
    // A bus at this address, such as one a test started; `name` tells the
    // connections of one process apart.
    static DesktopBus atAddress(const QString& address, const QString& name);

    DesktopBus() = default; // not connected

    bool isConnected() const;
    // The connection's name in QtDBus; empty when there is none.
    const QString& connectionName() const { return name_; }

private:
    explicit DesktopBus(QString name) : name_(std::move(name)) {}

    QString name_;
};

} // namespace platform
