#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace testing_support {

// The desktop portal's Inhibit on a bus of the test's own: each call gets a
// request object whose Close ends it.
class FakeInhibitPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit FakeInhibitPortal(QDBusConnection bus);
    ~FakeInhibitPortal() override;

    bool isRegistered() const { return registered_; }
    int active() const { return static_cast<int>(active_.size()); }
    const QList<uint>& flags() const { return flags_; }
    const QList<QVariantMap>& options() const { return options_; }

    void close(const QString& handle) { active_.remove(handle); }

public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options);

private:
    QDBusConnection bus_;
    bool registered_ = false;
    int made_ = 0;
    QSet<QString> active_;
    QList<uint> flags_;
    QList<QVariantMap> options_;
};

// One inhibition of the fake portal: org.freedesktop.portal.Request.
class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    FakePortalRequest(FakeInhibitPortal& portal, QString handle)
        : QObject(&portal), portal_(portal), handle_(std::move(handle)) {}

public slots:
    void Close() { portal_.close(handle_); }

private:
    FakeInhibitPortal& portal_;
    QString handle_;
};

} // namespace testing_support
