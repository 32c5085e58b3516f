#pragma once

#include "platform/desktop_bus/desktop_bus.h"

#include <QObject>

namespace platform {

// What NetworkManager says of the machine's link: its StateChanged signal on
// the system bus. Without NetworkManager nothing is ever said.
class NetworkWatch : public QObject {
    Q_OBJECT
public:
    explicit NetworkWatch(DesktopBus system, QObject* parent = nullptr);

    // NetworkManager's states that count as connected: to the local network
    // (50), to a site (60) or to the internet (70).
    static constexpr uint kConnectedLocal = 50;

signals:
    // The machine's link has come up again: the state rose into a connected
    // one (from a lower connected one too, such as local to the internet).
    void backOnline();

private slots:
    void onStateChanged(uint state);

private:
    uint state_ = 0; // NetworkManager's "unknown" until it says otherwise
};

} // namespace platform
