#pragma once

#include "platform/secrets/secret_sealer.h"
#include "platform/store/settings_store.h"

#include <QString>

// The accounts in the settings store, sub-key "Uzivatele":
//
//   (default)  number N of accounts, decimal text
//   u0 … uN-1  nick of the account in each slot; slots have no gaps
//   p0 …       remembered password: sealed bytes, or the older hex text
//   vychozi    slot of the chosen account, -1 for none
//
// A missing or non-numeric number reads as 0, a missing text as empty. The
// store is opened for every read and write; nothing is kept here.
class AccountStore {
public:
    AccountStore(platform::SettingsStore& store, platform::SecretSealer& sealer);

    static inline const QString kKey = QStringLiteral("Uzivatele");
    // More than this many accounts is a hand-edited number, not a list to load.
    static constexpr int kMostAccounts = 1000;

    int count() const; // 0 … kMostAccounts
    void setCount(int count);
    int chosen() const; // "vychozi" as stored; not checked against the count
    void setChosen(int slot);
    QString nick(int slot) const;
    void setNick(int slot, const QString& nick);

    // The remembered password of a slot, or empty when there is none or what
    // is stored cannot be read back (sealed elsewhere, damaged, bad hex).
    QString password(int slot) const;
    // Stores the password sealed. On failure nothing stays in the slot (an
    // older password would be stale) and the reason is returned.
    QString rememberPassword(int slot, const QString& password);

    // The store side of adding and removing; the caller keeps its list in step.
    void appendAccount(int slot, const QString& nick);
    // Moves the slots after it one down with their passwords, and shortens
    // the list by one.
    void removeAccount(int slot);

    // The older form: two hex digits per Windows-1250 byte ("616263" = abc).
    static std::optional<QByteArray> fromHexForm(const QString& text);

private:
    int readNumber(const QString& name) const;
    void writeNumber(const QString& name, int value);

    platform::SettingsStore& store_;
    platform::SecretSealer& sealer_;
};
