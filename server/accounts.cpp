/*
 * Creates accounts after checking the nick and password, and checks a nick and password against
 * the stored hash. createAccount returns either the new id or a Czech message for the user;
 * authenticate returns the account only when a stored hash exists and matches.
 */
#include "server/accounts.h"

#include "core/windows1250.h"
#include "server/credentials.h"

#include <QString>

namespace service {

namespace {

constexpr int minNickLength = 2;
constexpr int maxNickLength = 30;
constexpr int minPasswordLength = 4;
constexpr int maxPasswordLength = 200;

// A nick becomes a path ("/nick") and a query value that the program sends unencoded, so it
// holds letters, digits, "_" and "-" only, all of them in Windows-1250.
bool isValidNick(const QString& nick) {
    if (nick.size() < minNickLength || nick.size() > maxNickLength) {
        return false;
    }
    for (const QChar c : nick) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-') {
            return false;
        }
    }
    // A letter that does not come back unchanged from the conversion to Windows-1250 and back
    // makes the comparison fail.
    return fromWindows1250(toWindows1250(nick)) == nick;
}

} // namespace

std::variant<std::int64_t, std::string> createAccount(Storage& storage, const std::string& nick,
                                                      const std::string& password,
                                                      std::int64_t limitBytes) {
    if (!isValidNick(QString::fromStdString(nick))) {
        return std::string("Přezdívka musí mít 2 až 30 znaků: písmena, číslice, _ nebo -.");
    }
    // The length is counted in UTF-16 units of the decoded text, not in bytes, so a Czech letter
    // counts once.
    const auto passwordLength = QString::fromStdString(password).size();
    if (passwordLength < minPasswordLength || passwordLength > maxPasswordLength) {
        return std::string("Heslo musí mít 4 až 200 znaků.");
    }
    const auto id = storage.addAccount(nick, hashPassword(password), limitBytes);
    // When storage gives back no id, the nick is reported as already in use.
    if (!id) {
        return std::string("Tato přezdívka je už obsazená.");
    }
    return *id;
}

std::optional<Account> authenticate(Storage& storage, const std::string& nick,
                                    const std::string& password) {
    const auto account = storage.accountByNick(nick);
    const auto hash = account ? storage.passwordHashOf(account->id) : std::nullopt;
    if (!hash) {
        // An unknown nick still spends password-check time before failing, as a wrong password
        // does below.
        spendPasswordCheckTime(password);
        return std::nullopt;
    }
    if (!verifyPassword(*hash, password)) {
        return std::nullopt;
    }
    return account;
}

} // namespace service
