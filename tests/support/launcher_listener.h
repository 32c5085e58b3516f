#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace testing_support {

// A dock on a bus of the test's own: it records every LauncherEntry Update
// any program sends.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    explicit LauncherListener(QDBusConnection bus);

    bool isListening() const { return listening_; }

    struct Update {
        QString applicationUri;
        QVariantMap properties;
    };
    const QList<Update>& updates() const { return updates_; }

private slots:
    void onUpdate(const QString& applicationUri, const QVariantMap& properties);

private:
    bool listening_ = false;
    QList<Update> updates_;
};

} // namespace testing_support
