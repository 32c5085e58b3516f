/*
 * Turns file names into extensions and extensions into the ones a photo is sent under. Only the
 * file name's last dot counts, so a dot in a folder name gives nothing. Aliases fold onto their
 * canonical name, read-only formats onto ".jpg", and anything else is returned unchanged.
 */
#include "photos/photo_extension.h"

#include <QFileInfo>

namespace photos {

QString photoExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString uploadExtension(const QString& extension) {
    const QString lower = extension.toLower();
    if (lower == u".heic" || lower == u".heif" || lower == u".hif" || lower == u".avif" ||
        lower == u".avifs" || lower == u".webp")
        return QStringLiteral(".jpg");
    QString known;
    if (lower == u".jpe" || lower == u".jfif")
        known = QStringLiteral(".jpeg");
    else if (lower == u".tiff")
        known = QStringLiteral(".tif");
    else if (lower == u".dib")
        known = QStringLiteral(".bmp");
    else
        return extension;
    // Mixed case falls back to lower case: ".Tiff" is not its own upper case, so it gives ".tif",
    // while ".TIFF" gives ".TIF".
    return extension == extension.toUpper() ? known.toUpper() : known;
}

} // namespace photos
