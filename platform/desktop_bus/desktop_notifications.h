#pragma once

#include "platform/desktop_bus/desktop_bus.h"

#include <QList>
#include <QObject>
#include <QString>
#include <utility>

namespace platform {

// A notice for the desktop's notification server.
struct DesktopNotice {
    QString summary;
    QString body; // plain text: a server that reads markup gets it escaped
    // Key and label of each button the notice offers.
    QList<std::pair<QString, QString>> actions;
};

// The desktop's notifications (org.freedesktop.Notifications on the session
// bus). A notice replaces the one this object showed before, so a desktop
// never collects a stack of them. Without a notification server nothing is
// shown and nothing is said.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    struct Parts {
        DesktopBus session;
        QString applicationName;
        QString icon;         // an icon name of the theme
        QString desktopEntry; // the desktop-file id without ".desktop"
    };

    explicit DesktopNotifications(Parts parts, QObject* parent = nullptr);

    void show(const DesktopNotice& notice);

signals:
    // The user pressed a button of the notice this object shows; the
    // activation token the server handed along, if any, lets the program
    // raise a window of its own on Wayland.
    void actionInvoked(const QString& key, const QString& activationToken);

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onActivationToken(uint id, const QString& token);
    void onClosed(uint id, uint reason);

private:
    Parts parts_;
    uint shown_ = 0; // the server's id of the notice shown now; 0 none
    QString token_;  // handed along for the notice shown now
    bool bodyMarkup_ = false;
};

} // namespace platform
