/*
 * readText narrows the variant from read, returning only a QString alternative, and the fallback
 * for Missing or binary.
 */
#include "platform/store/settings_store.h"

namespace platform {

QString SettingsStore::readText(const QString& key, const QString& name,
                                const QString& fallback) const {
    const Value value = read(key, name);
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return fallback;
}

} // namespace platform
