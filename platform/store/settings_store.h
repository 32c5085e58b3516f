#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace platform {

// The per-user settings of the program: the key "\Software\Kestrava\Zorvik"
// (on Windows the registry key under HKEY_CURRENT_USER). Keys below it are
// named relative to it with backslashes ("" is the key itself, "Uzivatele" its
// sub-key of accounts). An empty value name stands for the key's default
// (unnamed) value. Implementations open the store for each call and hold
// nothing open in between.
class SettingsStore {
public:
    struct Missing {};
    using Value = std::variant<Missing, QString, QByteArray>;

    virtual ~SettingsStore() = default;

    virtual Value read(const QString& key, const QString& name) const = 0;
    virtual void writeText(const QString& key, const QString& name, const QString& value) = 0;
    virtual void writeBinary(const QString& key, const QString& name, const QByteArray& value) = 0;
    virtual void remove(const QString& key, const QString& name) = 0;

    // A text value, or the fallback when the value is missing or binary.
    QString readText(const QString& key, const QString& name, const QString& fallback = {}) const;
};

inline constexpr const char* kSettingsRootKey = "\\Software\\Kestrava\\Zorvik";

} // namespace platform
