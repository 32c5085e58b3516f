#pragma once

#include "accounts/account_store.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/settings_store.h"
#include "service/service_hosts.h"

#include <QString>
#include <QStringList>

// What a test puts in the settings store before the windows are made, written
// through the same code the program stores it with, and what it reads back of
// what they wrote, so that no test but the store's own spells the keys.
namespace testing_support {

// The accounts as the program stores them, their nicks only (no password
// remembered); `chosen` is left unset when negative.
inline void storeAccounts(platform::SettingsStore& store, const QStringList& nicks,
                          int chosen = -1) {
    const auto sealer = platform::makeRunOnlySealer(); // no password is sealed
    AccountStore accounts(store, *sealer);
    accounts.setCount(int(nicks.size()));
    for (int slot = 0; slot < nicks.size(); ++slot)
        accounts.setNick(slot, nicks.at(slot));
    if (chosen >= 0)
        accounts.setChosen(chosen);
}

// What the accounts' sub-key holds under a value name ("" for the number,
// "u0", "vychozi" …), read as the store has it, for tests of what was written.
inline platform::SettingsStore::Value storedAccountValue(const platform::SettingsStore& store,
                                                         const QString& name) {
    return store.read(AccountStore::kKey, name);
}
inline QString storedAccountText(const platform::SettingsStore& store, const QString& name,
                                 const QString& missing = {}) {
    return store.readText(AccountStore::kKey, name, missing);
}

// One of the service's hosts as the program's host settings hold it.
inline void storeServiceHost(platform::SettingsStore& store, QString ServiceHosts::*host,
                             const QString& value) {
    for (const HostSetting& setting : kHostSettings)
        if (setting.field == host)
            store.writeText(QString::fromLatin1(kHostsSettingsKey),
                            QString::fromLatin1(setting.valueName), value);
}

// Every host of the service at one address (a test's own server).
inline void storeServiceHosts(platform::SettingsStore& store, const QString& value) {
    for (const HostSetting& setting : kHostSettings)
        storeServiceHost(store, setting.field, value);
}

} // namespace testing_support
