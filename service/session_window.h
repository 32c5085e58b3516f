#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the login, the data limit and the service's pages need of the windows,
// and nothing more: the login dialog, the header's account labels, the
// footer's data-limit labels and the album chosen in the describe step. The
// main window implements it; tests script it.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;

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
    // address of the user's public page.
    virtual void showLoggedIn(const QString& nick, const QString& publicPage) = 0;

    // The footer's three looks.
    virtual void showDataLimitFigures(const QString& caption, bool limitReached) = 0;
    virtual void showDataLimitReloadLink(const QString& text) = 0;
    virtual void hideDataLimit() = 0;

    // The album chosen in the describe step, for the pages about it; nothing
    // when none is.
    virtual std::optional<qint32> chosenAlbumId() const = 0;
};
