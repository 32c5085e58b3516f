#include "photos/photo_extension.h"

#include <QFileInfo>

namespace photos {

QString photoExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace photos
