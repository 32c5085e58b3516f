#include "platform/shell/desktop_places.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace platform {

namespace {

// A base-directory variable counts only when it holds an absolute path.
QString absoluteOr(const QProcessEnvironment& environment, const char* variable,
                   const QString& fallback) {
    const QString value = environment.value(QString::fromLatin1(variable));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QByteArray skipBlanks(QByteArray text) {
    while (text.startsWith(' ') || text.startsWith('\t'))
        text.remove(0, 1);
    return text;
}

// The quoted value after "XDG_NAME_DIR=", or nothing when the line is not a
// well-formed assignment of a home-relative or absolute path.
std::optional<QString> quotedUserDir(QByteArray rest, const QString& home) {
    rest = skipBlanks(rest);
    if (!rest.startsWith('='))
        return std::nullopt;
    rest = skipBlanks(rest.mid(1));
    if (!rest.startsWith('"'))
        return std::nullopt;
    rest.remove(0, 1);

    QByteArray path;
    if (rest.startsWith("$HOME/")) {
        path = QFile::encodeName(home) + '/';
        rest.remove(0, 6);
    } else if (!rest.startsWith('/')) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size())
            ++i;
        path.append(rest[i]);
    }
    return QFile::decodeName(path);
}

} // namespace

QString userDirFromConfig(const QByteArray& userDirsText, const QByteArray& name,
                          const QString& home) {
    const QByteArray key = "XDG_" + name + "_DIR";
    QString found;
    for (const QByteArray& rawLine : userDirsText.split('\n')) {
        const QByteArray line = skipBlanks(rawLine);
        if (!line.startsWith(key))
            continue;
        if (const auto value = quotedUserDir(line.mid(key.size()), home))
            found = *value;
    }
    return found;
}

DesktopPlaces desktopPlaces(const QProcessEnvironment& environment) {
    DesktopPlaces places;
    places.home = absoluteOr(environment, "HOME", QDir::homePath());
    const QString configHome =
        absoluteOr(environment, "XDG_CONFIG_HOME", places.home + QStringLiteral("/.config"));
    const QString dataHome =
        absoluteOr(environment, "XDG_DATA_HOME", places.home + QStringLiteral("/.local/share"));

    QFile userDirs(configHome + QStringLiteral("/user-dirs.dirs"));
    QByteArray userDirsText;
    if (userDirs.open(QIODevice::ReadOnly))
        userDirsText = userDirs.read(64 * 1024);
    QString desktop = userDirFromConfig(userDirsText, "DESKTOP", places.home);
    if (desktop.isEmpty())
        desktop = places.home + QStringLiteral("/Desktop");
    desktop = QDir::cleanPath(desktop);
    // "$HOME/" is how user-dirs says that there is no desktop folder.
    places.desktop = desktop == QDir::cleanPath(places.home) ? QString() : desktop;

    places.applications = dataHome + QStringLiteral("/applications");
    places.hicolorIcons = dataHome + QStringLiteral("/icons/hicolor");
    return places;
}

} // namespace platform
