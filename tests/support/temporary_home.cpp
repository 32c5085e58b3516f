/*
 * Redirects HOME and the XDG config, data and data-dirs variables into the temporary folder for
 * the object's lifetime, and on destruction puts each back or unsets it.
 */
#include "tests/support/temporary_home.h"

#include <QDir>
#include <QFile>

namespace testing_support {

TemporaryHome::TemporaryHome() {
    const QList<std::pair<const char*, QString>> variables = {
        {"HOME", home()},
        {"XDG_CONFIG_HOME", path(QStringLiteral(".config"))},
        {"XDG_DATA_HOME", path(QStringLiteral(".local/share"))},
        {"XDG_DATA_DIRS", dir_.filePath(QStringLiteral("system"))},
    };
    for (const auto& [name, value] : variables) {
        // An unset variable is kept as nullopt, so the destructor unsets it rather than setting it
        // empty.
        saved_.append({name, qEnvironmentVariableIsSet(name)
                                 ? std::optional<QByteArray>(qgetenv(name))
                                 : std::nullopt});
        qputenv(name, QFile::encodeName(value));
    }
    // Only home and its Desktop folder are made; the XDG folders are left uncreated.
    QDir().mkpath(desktop());
}

TemporaryHome::~TemporaryHome() {
    for (const auto& [name, value] : saved_) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TemporaryHome::home() const {
    return dir_.filePath(QStringLiteral("home"));
}

} // namespace testing_support
