#pragma once

#include "platform/desktop_bus/desktop_bus.h"

#include <QString>
#include <memory>

namespace platform {

// Keeps the machine from suspending and the session from going idle while
// the program works: logind's inhibitor lock ("sleep:idle"), held as the
// descriptor logind hands out, so it ends with the program however the
// program ends; inside a sandbox the desktop portal's Inhibit, which ends
// when the program leaves the bus. Outside a sandbox the portal stands in
// when there is no logind, inside one logind when there is no portal.
//
// Asked without waiting: a desktop service that hangs never holds up the
// program. Without either service nothing happens and nothing is said.
class SleepInhibitor {
public:
    struct Parts {
        DesktopBus system;  // logind
        DesktopBus session; // the portal
        QString who;        // the program's name
        QString why;        // shown by the desktop beside the lock
        // Present only inside a Flatpak sandbox, which has no other sign
        // every sandbox shares.
        QString sandboxMarker = QStringLiteral("/.flatpak-info");
    };

    enum class Holder { None, Asking, Logind, Portal };

    explicit SleepInhibitor(Parts parts);
    ~SleepInhibitor(); // releases what it holds
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Asks for the lock unless it holds or is asking for one already.
    void hold();
    // Gives the lock back; an answer still on its way is given back when it comes.
    void release();
    Holder holder() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
