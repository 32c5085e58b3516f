/*
 * Claims the NetworkManager name on the test's bus and broadcasts StateChanged signals carrying
 * whatever state value the test passes.
 */
#include "tests/support/fake_network_manager.h"

#include <QDBusMessage>

namespace testing_support {

FakeNetworkManager::FakeNetworkManager(QDBusConnection bus) : bus_(bus) {
    registered_ = bus_.registerService(QStringLiteral("org.freedesktop.NetworkManager"));
}

FakeNetworkManager::~FakeNetworkManager() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
}

void FakeNetworkManager::changeState(uint state) {
    // No object is registered at this path; the signal is sent from the bus connection alone.
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("StateChanged"));
    signal << state;
    bus_.send(signal);
}

} // namespace testing_support
