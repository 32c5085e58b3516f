/*
 * Each label call appends one line to `events`; the login dialog logs its nick in `asked` and
 * answers from `answers`, and showLoggedIn also keeps the page text.
 */
#include "tests/support/scripted_session_window.h"

namespace testing_support {

std::optional<SessionWindow::LoginAnswer> ScriptedSessionWindow::askForLogin(const QString& nick,
                                                                             bool nickFixed) {
    // A nick of "host" shown read-only is logged as "host (fixed)".
    asked.append(nick + (nickFixed ? QStringLiteral(" (fixed)") : QString()));
    if (onAsk)
        onAsk();
    // A queued nullopt cancels just as an empty queue does, so a test can script a cancel before a
    // login.
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}

void ScriptedSessionWindow::showLoggedOut() {
    events.append(QStringLiteral("logged out"));
}

void ScriptedSessionWindow::showLoggedIn(const QString& nick, const QString& page) {
    events.append(QStringLiteral("logged in ") + nick);
    publicPage = page;
}

void ScriptedSessionWindow::showDataLimitFigures(const QString& caption, bool limitReached) {
    events.append(caption + (limitReached ? QStringLiteral(" [red]") : QStringLiteral(" [blue]")));
}

void ScriptedSessionWindow::showDataLimitReloadLink(const QString& text) {
    events.append(QStringLiteral("reload link: ") + text);
}

void ScriptedSessionWindow::hideDataLimit() {
    events.append(QStringLiteral("hidden"));
}

} // namespace testing_support
