#pragma once

#include <QString>
#include <optional>

// What the account dialog needs of the session, and nothing more: a login
// for one slot of the account store, and the nick that login used. The
// session implements it; tests script it.
class AccountLogin {
public:
    virtual ~AccountLogin() = default;

    // slot -1: the account chosen in the account dialog; 0 or more: a new
    // account in that slot, whose nick the user types. The nick of the
    // session that exists afterwards; nothing when there is none.
    virtual std::optional<QString> logIn(int slot) = 0;
};
