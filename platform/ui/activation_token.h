#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace platform {

// What the desktop hands a program it starts so that the program's window
// may take the focus: a Wayland activation token (XDG_ACTIVATION_TOKEN) or
// an X11 startup id (DESKTOP_STARTUP_ID). A second start of the program passes
// its own on to the running one, whose window is the one to come forward.
struct ActivationToken {
    QString wayland;
    QString x11;

    bool isEmpty() const { return wayland.isEmpty() && x11.isEmpty(); }

    // Read before the toolkit starts: Qt takes the X11 one out of the
    // environment when it opens the display.
    static ActivationToken fromEnvironment() {
        return {qEnvironmentVariable("XDG_ACTIVATION_TOKEN"),
                qEnvironmentVariable("DESKTOP_STARTUP_ID")};
    }
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ActivationToken)
