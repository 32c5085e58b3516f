#pragma once

#include <QString>
#include <optional>

// What the login and the data limit need of the windows, and nothing more:
// the account chosen in the account dialog, the login dialog, the header's
// account labels and the footer's data-limit labels. The main window
// implements it; tests script it.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;

    // The entry chosen in the account dialog's list; -1 when none is.
    virtual int chosenAccount() const = 0;

    struct LoginAnswer {
        QString nick;
        QString password;
        bool remember = false;
    };
    // Shows the login dialog modally, with the nick given and read-only when
    // it is fixed. Nothing when the user did not confirm it.
    virtual std::optional<LoginAnswer> askForLogin(const QString& nick, bool nickFixed) = 0;

    // A new login starts: the header says "Nejste přihlášen" and the
    // footer's "Zvýšit limit?" goes.
    virtual void showLoggedOut() = 0;
    // The login succeeded: the header shows the nick, the done step the
    // address of the user's page.
    virtual void showLoggedIn(const QString& nick) = 0;

    // The footer's three looks.
    virtual void showDataLimitFigures(const QString& caption, bool limitReached) = 0;
    virtual void showDataLimitReloadLink(const QString& text) = 0;
    virtual void hideDataLimit() = 0;
};
