#pragma once

#include "accounts/account_store.h"

#include <QStringList>
#include <functional>
#include <optional>

// The list of the account dialog without its window: the nicks in slot order
// and the chosen entry, kept in step with the store by every change.
class AccountChoice {
public:
    explicit AccountChoice(AccountStore& store) : store_(store) {}

    // Loads the list: every slot of the stored number, the last one chosen
    // unless "vychozi" names an entry of the list.
    void load();

    const QStringList& nicks() const { return nicks_; }
    bool isEmpty() const { return nicks_.isEmpty(); }
    int chosen() const { return chosen_; } // -1 = none

    // The user picked an entry: it is remembered as "vychozi".
    void choose(int index);

    // Logs in under a new nick in the next free slot; logIn gets the slot and
    // returns the nick it logged in with, or nothing when it did not. Only a
    // successful login adds the account, and it becomes the chosen one.
    bool add(const std::function<std::optional<QString>(int slot)>& logIn);

    // Removes the chosen account with its remembered password; the entry
    // before it (or the next one, for the first) becomes the chosen one.
    void removeChosen();

private:
    AccountStore& store_;
    QStringList nicks_;
    int chosen_ = -1;
};
