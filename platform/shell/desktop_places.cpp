/*
 * Resolves the XDG folders a desktop session uses from a given environment rather than the
 * process's own, so callers can pass their own values. Home, data, config and state homes accept
 * only absolute variable values and otherwise fall back to the usual paths under home.
 * desktopPlaces reads user-dirs.dirs for the desktop and pictures folders. applicationEntryExists
 * combines dataFolders with every folder layout a desktop id can stand for.
 */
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
    // An empty or relative value gives the fallback: XDG_DATA_HOME=share yields home +
    // "/.local/share".
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

// Only spaces and tabs count as blanks here.
QByteArray skipBlanks(QByteArray text) {
    while (text.startsWith(' ') || text.startsWith('\t'))
        text.remove(0, 1);
    return text;
}

// The quoted value after "XDG_NAME_DIR=", or nothing when the line is not a
// well-formed assignment of a home-relative or absolute path.
std::optional<QString> quotedUserDir(QByteArray rest, const QString& home) {
    // After the name: optional blanks, "=", optional blanks, then the opening quote.
    rest = skipBlanks(rest);
    if (!rest.startsWith('='))
        return std::nullopt;
    rest = skipBlanks(rest.mid(1));
    if (!rest.startsWith('"'))
        return std::nullopt;
    rest.remove(0, 1);

    QByteArray path;
    // With home /home/u, "$HOME/Obrazky" gives /home/u/Obrazky; a value that neither starts with
    // $HOME/ nor with / is rejected.
    if (rest.startsWith("$HOME/")) {
        // The path is built as local 8-bit bytes and decoded once at the end, so non-ASCII names
        // from the file and from home are handled the same way.
        path = QFile::encodeName(home) + '/';
        rest.remove(0, 6);
    } else if (!rest.startsWith('/')) {
        return std::nullopt;
    }
    // A backslash keeps the next byte as it is; a missing closing quote takes the rest of the
    // line.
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
    // A line whose name only begins with the key, such as XDG_DESKTOP_DIRS=..., fails
    // quotedUserDir's check for "=".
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

namespace {

QString homeFolder(const QProcessEnvironment& environment) {
    return absoluteOr(environment, "HOME", QDir::homePath());
}

QString dataHome(const QProcessEnvironment& environment) {
    return absoluteOr(environment, "XDG_DATA_HOME",
                      homeFolder(environment) + QStringLiteral("/.local/share"));
}

// The relative paths under an "applications" folder that give this id: each
// dash may stand for a folder separator.
QStringList entryPathsOfId(const QString& desktopId) {
    QStringList paths{desktopId};
    for (qsizetype i = 0; i < desktopId.size(); ++i) {
        // Dashes at the very start or end of the id are not turned into separators.
        if (desktopId[i] != QLatin1Char('-') || i == 0 || i + 1 == desktopId.size())
            continue;
        const qsizetype known = paths.size();
        // Ids of a handful of dashes at most; a long one is not looked for in
        // every possible folder.
        if (known > 64)
            break;
        for (qsizetype k = 0; k < known; ++k) {
            QString path = paths[k];
            path[i] = QLatin1Char('/');
            paths << path;
        }
    }
    return paths;
}

} // namespace

QStringList dataFolders(const QProcessEnvironment& environment) {
    // The data home comes first, then XDG_DATA_DIRS in its order; unset or empty uses the usual
    // two system folders, and relative entries are dropped.
    QStringList folders{dataHome(environment)};
    QString systemFolders = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (systemFolders.isEmpty())
        systemFolders = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& folder : systemFolders.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    return folders;
}

QString programStateFolder(const QProcessEnvironment& environment) {
    return absoluteOr(environment, "XDG_STATE_HOME",
                      homeFolder(environment) + QStringLiteral("/.local/state")) +
           QStringLiteral("/Kestrava/Zorvik");
}

bool applicationEntryExists(const QString& desktopId, const QProcessEnvironment& environment) {
    const QStringList paths = entryPathsOfId(desktopId);
    for (const QString& folder : dataFolders(environment)) {
        for (const QString& path : paths) {
            const QFileInfo entry(folder + QStringLiteral("/applications/") + path);
            // isSymLink also counts a link whose target is gone.
            if (entry.exists() || entry.isSymLink())
                return true;
        }
    }
    return false;
}

DesktopPlaces desktopPlaces(const QProcessEnvironment& environment) {
    DesktopPlaces places;
    places.home = homeFolder(environment);
    const QString configHome =
        absoluteOr(environment, "XDG_CONFIG_HOME", places.home + QStringLiteral("/.config"));
    const QString data = dataHome(environment);

    QFile userDirs(configHome + QStringLiteral("/user-dirs.dirs"));
    QByteArray userDirsText;
    // At most 64 KiB are read; a missing file leaves the text empty, so both folders below take
    // their fallbacks.
    if (userDirs.open(QIODevice::ReadOnly))
        userDirsText = userDirs.read(64 * 1024);
    QString desktop = userDirFromConfig(userDirsText, "DESKTOP", places.home);
    if (desktop.isEmpty())
        desktop = places.home + QStringLiteral("/Desktop");
    desktop = QDir::cleanPath(desktop);
    // "$HOME/" is how user-dirs says that there is no desktop folder.
    places.desktop = desktop == QDir::cleanPath(places.home) ? QString() : desktop;

    const QString pictures = userDirFromConfig(userDirsText, "PICTURES", places.home);
    // Without a PICTURES line the home folder itself is used.
    places.pictures = QDir::cleanPath(pictures.isEmpty() ? places.home : pictures);

    // Both are under the user's data home, never a system data folder.
    places.applications = data + QStringLiteral("/applications");
    places.hicolorIcons = data + QStringLiteral("/icons/hicolor");
    return places;
}

} // namespace platform
