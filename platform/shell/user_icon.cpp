/*
 * Looks up and copies application icons in hicolor theme trees. Both public functions go through
 * iconFiles, which treats every subfolder of a root as a size folder and lists the icons found
 * there as paths relative to that root. The same relative path can then be checked in each data
 * folder, or reused under the user's own theme.
 */
#include "platform/shell/user_icon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// "<root>/<size>/apps/<name>.png" and the scalable SVG, relative to root.
QStringList iconFiles(const QString& root, const QString& iconName) {
    QStringList files;
    // Any subfolder counts, "48x48" and "scalable" alike; a root that does not exist yields no
    // sizes and so no files.
    const QStringList sizes = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& size : sizes) {
        for (const char* suffix : {".png", ".svg"}) {
            const QString relative =
                size + QStringLiteral("/apps/") + iconName + QLatin1String(suffix);
            if (QFile::exists(root + QLatin1Char('/') + relative))
                files << relative;
        }
    }
    return files;
}

} // namespace

bool hicolorHasIcon(const QString& iconName, const QProcessEnvironment& environment) {
    for (const QString& folder : dataFolders(environment))
        if (!iconFiles(folder + QStringLiteral("/icons/hicolor"), iconName).isEmpty())
            return true;
    return false;
}

bool copyIconIntoUserTheme(const QString& sourceRoot, const QString& iconName,
                           const DesktopPlaces& places) {
    bool inPlace = false;
    for (const QString& relative : iconFiles(sourceRoot, iconName)) {
        const QString target = places.hicolorIcons + QLatin1Char('/') + relative;
        if (!QFile::exists(target)) {
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(sourceRoot + QLatin1Char('/') + relative, target);
            // A copy out of the resources keeps their read-only mode.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther);
        }
        // A copy that failed leaves this unchanged; one existing target is enough for true.
        inPlace = inPlace || QFile::exists(target);
    }
    return inPlace;
}

} // namespace platform
