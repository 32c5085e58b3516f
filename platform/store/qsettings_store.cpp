/*
 * Maps the store's backslash keys onto QSettings keys and opens a fresh QSettings for each read,
 * write or remove, so nothing is held open between calls. QSettings writes pending changes when it
 * is destroyed at the end of each call.
 */
#include "platform/store/qsettings_store.h"

namespace platform {

QSettingsStore::QSettingsStore() = default;

QSettingsStore::QSettingsStore(const QString& iniFile) : iniFile_(iniFile) {}

std::unique_ptr<QSettings> QSettingsStore::open() const {
    if (!iniFile_.isEmpty())
        return std::make_unique<QSettings>(iniFile_, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kestrava"), QStringLiteral("Zorvik"));
}

// Backslashes become slashes and leading ones are dropped: key "\Uzivatele" with name "" gives
// "Uzivatele/Default", and key "" with name "X" gives "X".
QString QSettingsStore::settingsKey(const QString& key, const QString& name) {
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const QString valueName = name.isEmpty() ? QStringLiteral("Default") : name;
    return path.isEmpty() ? valueName : path + QLatin1Char('/') + valueName;
}

SettingsStore::Value QSettingsStore::read(const QString& key, const QString& name) const {
    const QVariant value = open()->value(settingsKey(key, name));
    if (!value.isValid())
        return Missing{};
    // Byte arrays come back as binary; every other valid value is returned as text.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::QStringList) // an INI line with commas that was not ours
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

void QSettingsStore::writeText(const QString& key, const QString& name, const QString& value) {
    open()->setValue(settingsKey(key, name), value);
}

void QSettingsStore::writeBinary(const QString& key, const QString& name, const QByteArray& value) {
    open()->setValue(settingsKey(key, name), value);
}

void QSettingsStore::remove(const QString& key, const QString& name) {
    open()->remove(settingsKey(key, name));
}

} // namespace platform
