/*
 * Keeps values in a map keyed by one lower-cased path per key and name, so each write replaces any
 * earlier value of either type.
 */
#include "platform/store/memory_settings_store.h"

namespace platform {

// Key "Uzivatele" and name "Jmeno" give "uzivatele\jmeno".
QString MemorySettingsStore::path(const QString& key, const QString& name) {
    // Key and value names are compared without regard to case, as the registry does.
    return (key + QLatin1Char('\\') + name).toLower();
}

SettingsStore::Value MemorySettingsStore::read(const QString& key, const QString& name) const {
    // A path that is absent yields Missing.
    return values_.value(path(key, name), Missing{});
}

void MemorySettingsStore::writeText(const QString& key, const QString& name, const QString& value) {
    values_.insert(path(key, name), value);
}

void MemorySettingsStore::writeBinary(const QString& key, const QString& name,
                                      const QByteArray& value) {
    values_.insert(path(key, name), value);
}

void MemorySettingsStore::remove(const QString& key, const QString& name) {
    values_.remove(path(key, name));
}

} // namespace platform
