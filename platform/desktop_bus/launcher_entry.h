#pragma once

#include "platform/desktop_bus/desktop_bus.h"

#include <QString>

namespace platform {

// The program's progress on its button in the taskbar or dock: the Update
// signal of com.canonical.Unity.LauncherEntry on the session bus, which
// KDE Plasma's task manager and the GNOME docks show. Nobody needs to listen;
// without a session bus nothing is sent.
class LauncherEntry {
public:
    // desktopFileId: the program's desktop entry, "name.desktop".
    LauncherEntry(DesktopBus session, const QString& desktopFileId);
    ~LauncherEntry(); // a progress still shown is taken away

    LauncherEntry(const LauncherEntry&) = delete;
    LauncherEntry& operator=(const LauncherEntry&) = delete;

    // done of total, shown as a fraction; sent only when the whole percent
    // changes, so a run's many small steps do not flood the bus.
    void showProgress(qint64 done, qint64 total);
    // No progress on the button any more.
    void clear();

private:
    void send(double progress, bool visible);

    DesktopBus session_;
    QString applicationUri_;
    int percentShown_ = -1; // -1: none
};

} // namespace platform
