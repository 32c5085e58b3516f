#pragma once

#include "service/session_window.h"

#include <QQueue>
#include <QStringList>
#include <functional>

namespace testing_support {

// The windows as the session sees them: the login dialog answering from a
// queue (empty: the user cancels), what the header and footer labels were
// told, in `events`: "logged out", "logged in <nick>", "<caption> [red]" or
// "[blue]", "reload link: <text>", "hidden"; and the album chosen.
class ScriptedSessionWindow final : public SessionWindow {
public:
    std::optional<LoginAnswer> askForLogin(const QString& nick, bool nickFixed) override;
    void showLoggedOut() override;
    void showLoggedIn(const QString& nick, const QString& page) override;
    void showDataLimitFigures(const QString& caption, bool limitReached) override;
    void showDataLimitReloadLink(const QString& text) override;
    void hideDataLimit() override;
    std::optional<qint32> chosenAlbumId() const override { return albumId; }

    std::optional<qint32> albumId;
    QString publicPage; // the done step's link text of the last login
    QQueue<std::optional<LoginAnswer>> answers;
    // Runs each time the dialog is asked for, before it answers.
    std::function<void()> onAsk;
    // Each nick the dialog was shown with, " (fixed)" when it was read-only.
    QStringList asked;
    QStringList events;
};

} // namespace testing_support
