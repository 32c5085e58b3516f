#pragma once

#include "platform/store/settings_store.h"

#include <QSettings>
#include <memory>

namespace platform {

// The settings store over QSettings with organisation "Kestrava" and
// application "Zorvik": on Windows the registry key itself, elsewhere an INI
// file in the user's configuration folder. The default (unnamed) value is the
// name "Default", which QSettings maps to the registry's default value.
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore();                                // the real user's store
    explicit QSettingsStore(const QString& iniFile); // a store in a file of its own (tests)

    Value read(const QString& key, const QString& name) const override;
    void writeText(const QString& key, const QString& name, const QString& value) override;
    void writeBinary(const QString& key, const QString& name, const QByteArray& value) override;
    void remove(const QString& key, const QString& name) override;

private:
    std::unique_ptr<QSettings> open() const;
    static QString settingsKey(const QString& key, const QString& name);

    QString iniFile_;
};

} // namespace platform
