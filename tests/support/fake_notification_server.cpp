/*
 * Plays the desktop notification server on the test's bus. Notify records every notice and hands
 * out ids, and GetServerInformation answers with fixed values. The test drives the other side by
 * emitting ActionInvoked, ActivationToken and NotificationClosed signals from the notifications
 * path.
 */
#include "tests/support/fake_notification_server.h"

#include <QDBusMessage>

namespace testing_support {

namespace {
const QString kNotificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus) : bus_(bus) {
    registered_ = bus_.registerObject(kNotificationsPath, this, QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(kNotificationsName);
}

FakeNotificationServer::~FakeNotificationServer() {
    bus_.unregisterService(kNotificationsName);
    bus_.unregisterObject(kNotificationsPath);
}

uint FakeNotificationServer::Notify(const QString& app_name, uint replaces_id,
                                    const QString& app_icon, const QString& summary,
                                    const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expire_timeout) {
    // A non-zero replaces_id is returned unchanged, and otherwise ids count up from 1. A
    // replacement is appended as a new entry rather than merged into the old one.
    const uint id = replaces_id != 0 ? replaces_id : ++lastId_;
    notices_.append(
        {id, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout});
    return id;
}

QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& spec_version) {
    // The server name is the return value, and the other three fields come back through the out
    // parameters.
    vendor = QStringLiteral("test");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

void FakeNotificationServer::emitSignal(const QString& name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsName, name);
    signal.setArguments(arguments);
    bus_.send(signal);
}

void FakeNotificationServer::invokeAction(uint id, const QString& key, const QString& token) {
    // The token signal goes out before ActionInvoked, and only when a token is given.
    if (!token.isEmpty())
        emitSignal(QStringLiteral("ActivationToken"), {id, token});
    emitSignal(QStringLiteral("ActionInvoked"), {id, key});
}

void FakeNotificationServer::closeNotice(uint id) {
    // Sends the id with reason 3; the recorded notices are left as they are.
    emitSignal(QStringLiteral("NotificationClosed"), {id, uint(3)});
}

} // namespace testing_support
