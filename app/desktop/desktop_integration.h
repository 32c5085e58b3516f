#pragma once

#include "app/desktop/photo_handover.h"
#include "app/desktop/run_companion.h"
#include "platform/desktop_bus/desktop_bus.h"
#include "platform/desktop_bus/desktop_notifications.h"
#include "platform/desktop_bus/launcher_entry.h"
#include "platform/desktop_bus/sleep_inhibitor.h"
#include "platform/ui/seams.h"

#include <QPointer>
#include <memory>

class THlavniForm;
namespace platform {
class ApplicationService;
}

// The program on the desktop: the run followed by the machine's sleep lock,
// the taskbar button, the time left and a notice at its end (RunCompanion);
// photos and requests from other starts of the program (PhotoHandover, the
// window brought forward). Made before the main window, whose message boxes
// it watches, and attached to it once it stands.
class DesktopIntegration {
public:
    struct Buses {
        platform::DesktopBus session;
        platform::DesktopBus system;
        QString sandboxMarker = QStringLiteral("/.flatpak-info");
    };

    // service: the program's name on the session bus, when it owns it.
    DesktopIntegration(Buses buses, platform::Seams seams, platform::ApplicationService* service);
    ~DesktopIntegration();
    DesktopIntegration(const DesktopIntegration&) = delete;
    DesktopIntegration& operator=(const DesktopIntegration&) = delete;

    // The seams to build the window with: a message box of the window tells
    // the run's companion first.
    platform::Seams seams();

    void attach(THlavniForm& window);

    PhotoHandover& handover() { return handover_; }

private:
    class WatchedMessages;
    class WindowView;

    void showError(const QString& chyba);

    platform::Seams seams_;
    platform::SleepInhibitor inhibitor_;
    platform::LauncherEntry launcher_;
    platform::DesktopNotifications notifications_;
    std::unique_ptr<WatchedMessages> messages_;
    std::unique_ptr<WindowView> view_;
    std::unique_ptr<RunCompanion> companion_;
    PhotoHandover handover_;
    QPointer<THlavniForm> window_;
};
