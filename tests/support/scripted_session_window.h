#pragma once

#include "service/session_window.h"

#include <QQueue>
#include <QStringList>
#include <functional>

namespace testing_support {

// The windows as the session sees them: the account chosen in the account
// dialog, the login dialog answering from a queue (empty: the user cancels),
// and what the header and footer labels were told, in `events`: "logged out",
// "logged in <nick>", "<caption> [red]" or "[blue]", "reload link: <text>",
// "hidden".
class ScriptedSessionWindow final : public SessionWindow {
public:
    int chosenAccount() const override { return chosen; }
    std::optional<LoginAnswer> askForLogin(const QString& nick, bool nickFixed) override;
    void showLoggedOut() override;
    void showLoggedIn(const QString& nick) override;
    void showDataLimitFigures(const QString& caption, bool limitReached) override;
    void showDataLimitReloadLink(const QString& text) override;
    void hideDataLimit() override;

    int chosen = 0;
    QQueue<std::optional<LoginAnswer>> answers;
    // Runs each time the dialog is asked for, before it answers.
    std::function<void()> onAsk;
    // Each nick the dialog was shown with, " (fixed)" when it was read-only.
    QStringList asked;
    QStringList events;
};

} // namespace testing_support
