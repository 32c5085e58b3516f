#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testing_support {

// The desktop's notification server on a bus of the test's own: it keeps
// every notice it is given and presses a notice's buttons when the test says.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeNotificationServer(QDBusConnection bus);
    ~FakeNotificationServer() override;

    bool isRegistered() const { return registered_; }

    struct Notice {
        uint id = 0;
        QString applicationName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions; // key, label, key, label ...
        QVariantMap hints;
        int timeout = 0;
    };
    const QList<Notice>& notices() const { return notices_; }

    // What the server says it can do; a test may take "body-markup" away.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("body-markup")};

    // The user pressed a button of a notice: the token first, as servers do.
    void invokeAction(uint id, const QString& key, const QString& token = {});
    void closeNotice(uint id);

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout);
    void CloseNotification(uint id) { closeNotice(id); }
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version);

private:
    void emitSignal(const QString& name, const QVariantList& arguments);

    QDBusConnection bus_;
    bool registered_ = false;
    uint lastId_ = 0;
    QList<Notice> notices_;
};

} // namespace testing_support
