#include "platform/ui/qt/window_activation.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

void bringForward(QWidget& window, const ActivationToken& token) {
    if (window.isMinimized())
        window.showNormal();
    else if (window.isHidden())
        window.show();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland plugin activates with the token in this variable and
        // takes it out again; a desktop that speaks only X11 ids may give one
        // of those, which compositors accept as a token too.
        const QString given = token.wayland.isEmpty() ? token.x11 : token.wayland;
        if (!given.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", given.toUtf8());
    }
    window.raise();
    window.activateWindow();
}

} // namespace platform
