/*
 * Subscribes to NetworkManager's StateChanged on the system bus, remembers the last state, and
 * emits backOnline() whenever the state rises to a connected one.
 */
#include "platform/desktop_bus/network_watch.h"

#include "platform/desktop_bus/bus_connection.h"

namespace platform {

NetworkWatch::NetworkWatch(DesktopBus system, QObject* parent) : QObject(parent) {
    if (!system.isConnected())
        return;
    connectionOf(system).connect(QStringLiteral("org.freedesktop.NetworkManager"),
                                 QStringLiteral("/org/freedesktop/NetworkManager"),
                                 QStringLiteral("org.freedesktop.NetworkManager"),
                                 QStringLiteral("StateChanged"), this, SLOT(onStateChanged(uint)));
}

void NetworkWatch::onStateChanged(uint state) {
    const uint before = std::exchange(state_, state);
    // Starting from 0, a first 50 emits. A change from 20 to 70 emits, 70 to 60 does not, and 60
    // back to 70 emits again.
    if (state >= kConnectedLocal && state > before)
        emit backOnline();
}

} // namespace platform
