#include "platform/desktop_bus/desktop_bus.h"

#include "platform/desktop_bus/bus_connection.h"

#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The socket of the user's own bus that systemd and dbus-broker put in the
// runtime folder; the D-Bus library looks there too, after the variable.
QString userBusSocket() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString socket = runtime + QStringLiteral("/bus");
    struct stat info {};
    if (::stat(QFile::encodeName(socket).constData(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != ::getuid())
        return {};
    return socket;
}

} // namespace

DesktopBus DesktopBus::session() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.isConnected() ? DesktopBus(bus.name()) : DesktopBus();
    }
    // Without the variable the library would go on to start a bus of its own
    // for the X display; only the socket the session already has is taken.
    const QString socket = userBusSocket();
    if (socket.isEmpty())
        return {};
    return atAddress(QStringLiteral("unix:path=") + socket, QStringLiteral("snimora-session"));
}

DesktopBus DesktopBus::system() {
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() ? DesktopBus(bus.name()) : DesktopBus();
}

DesktopBus DesktopBus::atAddress(const QString& address, const QString& name) {
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return {};
    }
    return DesktopBus(name);
}

bool DesktopBus::isConnected() const {
    return !name_.isEmpty() && connectionOf(*this).isConnected();
}

QDBusConnection connectionOf(const DesktopBus& bus) {
    return QDBusConnection(bus.connectionName());
}

} // namespace platform
