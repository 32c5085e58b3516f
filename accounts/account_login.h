#pragma once

#include <QString>
#include <optional>

// Whom a login is for: the account chosen in the account list, or a new
// account being added in a free slot of the store, whose nick the user types.
struct LoginTarget {
    enum class Account { Chosen, New };

    static constexpr LoginTarget chosenAccount() { return {Account::Chosen, -1}; }
    static constexpr LoginTarget newAccount(int slot) { return {Account::New, slot}; }

    bool isNewAccount() const { return account == Account::New; }

    Account account = Account::Chosen;
    int slot = -1; // of the new account
};

// What the account dialog needs of the session, and nothing more: a login
// for the chosen account or a new one, and the nick that login used. The
// session implements it; tests script it.
class AccountLogin {
public:
    virtual ~AccountLogin() = default;

    // The nick of the session that exists afterwards; nothing when there is none.
    virtual std::optional<QString> logIn(LoginTarget target) = 0;
};
