/*
 * Reports progress on the program's taskbar entry by broadcasting the Unity LauncherEntry Update
 * signal. showProgress() turns done/total into a whole percent only to decide whether anything
 * changed, then sends the exact fraction. percentShown_ records what was last sent; clear() and
 * the destructor hide the bar only if something is shown.
 */
#include "platform/desktop_bus/launcher_entry.h"

#include "platform/desktop_bus/bus_connection.h"

#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>

namespace platform {

LauncherEntry::LauncherEntry(DesktopBus session, const QString& desktopFileId)
    : session_(std::move(session)),
      applicationUri_(QStringLiteral("application://") + desktopFileId) {}

LauncherEntry::~LauncherEntry() {
    clear();
}

// A total of zero or less is ignored, which also avoids dividing by zero. For example, done = 150
// of 1000 is 15% and sends 0.15; then 155 is still 15%, so nothing is sent. A done above total is
// clamped to 100%.
void LauncherEntry::showProgress(qint64 done, qint64 total) {
    if (total <= 0)
        return;
    const qint64 bounded = std::clamp<qint64>(done, 0, total);
    const int percent = static_cast<int>(bounded * 100 / total);
    if (percent == percentShown_)
        return;
    percentShown_ = percent;
    send(static_cast<double>(bounded) / static_cast<double>(total), true);
}

// If nothing was ever shown, no signal is sent, so destroying an unused entry stays off the bus.
void LauncherEntry::clear() {
    if (percentShown_ < 0)
        return;
    percentShown_ = -1;
    send(0.0, false);
}

void LauncherEntry::send(double progress, bool visible) {
    if (!session_.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/cz/snimora/nahravac/LauncherEntry"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << applicationUri_
           << QVariantMap{{QStringLiteral("progress"), progress},
                          {QStringLiteral("progress-visible"), visible}};
    connectionOf(session_).send(update);
}

} // namespace platform
