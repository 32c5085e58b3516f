/*
 * Sends notices to the session's org.freedesktop.Notifications server and tracks only the server
 * id of the latest one. The constructor subscribes to the server's ActionInvoked, ActivationToken
 * and NotificationClosed signals and asks asynchronously whether the body may hold markup. show()
 * passes the current id as replaces_id and stores the id the server answers with. Each incoming
 * signal is ignored unless it names that id. The token from ActivationToken is kept until the next
 * ActionInvoked hands it on.
 */
#include "platform/desktop_bus/desktop_notifications.h"

#include "platform/desktop_bus/bus_connection.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationInterface = QStringLiteral("org.freedesktop.Notifications");
// The server decides how long a notice stays.
constexpr int kServersOwnTimeout = -1;

} // namespace

DesktopNotifications::DesktopNotifications(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {
    // Without a bus, nothing is subscribed and bodyMarkup_ stays false.
    if (!parts_.session.isConnected())
        return;
    QDBusConnection bus = connectionOf(parts_.session);
    bus.connect(kNotificationService, kNotificationPath, kNotificationInterface,
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kNotificationService, kNotificationPath, kNotificationInterface,
                QStringLiteral("ActivationToken"), this, SLOT(onActivationToken(uint, QString)));
    bus.connect(kNotificationService, kNotificationPath, kNotificationInterface,
                QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
    // Whether the body is read as markup decides how an album's name goes in.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(QDBusMessage::createMethodCall(
                                        kNotificationService, kNotificationPath,
                                        kNotificationInterface, QStringLiteral("GetCapabilities"))),
                                    this);
    // Until this answer arrives bodyMarkup_ is false, so a notice shown earlier goes out
    // unescaped. An error answer leaves it false.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (!reply.isError())
            bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
    });
}

void DesktopNotifications::show(const DesktopNotice& notice) {
    if (!parts_.session.isConnected())
        return;
    // The wire format is a flat list of alternating key and label. For example, {("open", "Open")}
    // becomes ["open", "Open"].
    QStringList actions;
    for (const auto& [key, label] : notice.actions)
        actions << key << label;
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), parts_.desktopEntry},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
    };
    QDBusMessage request = QDBusMessage::createMethodCall(
        kNotificationService, kNotificationPath, kNotificationInterface, QStringLiteral("Notify"));
    // A server that reads markup would take "<" and "&" of an album's name for it.
    const QString body = bodyMarkup_ ? notice.body.toHtmlEscaped() : notice.body;
    // shown_ is the replaces_id argument. With 0 the server makes a new notice; with the last id
    // it replaces that notice in place.
    request << parts_.applicationName << shown_ << parts_.icon << notice.summary << body << actions
            << hints << kServersOwnTimeout;
    auto* watcher =
        new QDBusPendingCallWatcher(connectionOf(parts_.session).asyncCall(request), this);
    // On success the server's id becomes the current one, and any token left from the previous
    // notice is dropped. On error shown_ stays as it was.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError()) {
            shown_ = reply.value();
            token_.clear();
        }
    });
}

// Id 0 never matches, since it means no notice is shown. std::exchange hands the token on and
// empties it, so each token is used for one action only.
void DesktopNotifications::onActionInvoked(uint id, const QString& key) {
    if (id == 0 || id != shown_)
        return;
    emit actionInvoked(key, std::exchange(token_, QString()));
}

void DesktopNotifications::onActivationToken(uint id, const QString& token) {
    if (id != 0 && id == shown_)
        token_ = token;
}

// Forgetting the id makes any later signal about the closed notice fail the match.
void DesktopNotifications::onClosed(uint id, uint reason) {
    Q_UNUSED(reason);
    if (id != 0 && id == shown_) {
        shown_ = 0;
        token_.clear();
    }
}

} // namespace platform
