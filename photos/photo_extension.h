#pragma once

#include <QString>

namespace photos {

// The extension of a path's file name: from its last dot on, the dot
// included ("IMG.1.JPG" -> ".JPG"); empty when the name has no dot.
QString photoExtension(const QString& path);

// The extension a photo is sent under. The upload names a photo's type by its
// extension, and the request knows six: .jpg, .jpeg, .gif, .tif, .png, .bmp.
// The other names the desktop gives those types (.jpe and .jfif for JPEG,
// .tiff, .dib for a bitmap) go as the one the request knows (.jpeg, .tif,
// .bmp), in capitals when they were written so; the six go as they are. A
// photo in a format the program reads but does not write (.heic, .heif and
// .hif, .avif and .avifs, .webp, any letter case) is sent as a JPEG: ".jpg".
QString uploadExtension(const QString& extension);

} // namespace photos
