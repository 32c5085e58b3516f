#pragma once

#include <QString>

namespace photos {

// The extension of a path's file name: from its last dot on, the dot
// included ("IMG.1.JPG" -> ".JPG"); empty when the name has no dot.
QString photoExtension(const QString& path);

} // namespace photos
