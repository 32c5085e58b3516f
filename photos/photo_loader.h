#pragma once

#include "platform/image/image.h"

#include <QString>

namespace photos {

// Decodes a photo file by its extension (letter case ignored): ".bmp" through
// Qt's BMP reader; ".jpg", ".jpeg", ".gif", ".tif", ".png" through the image
// layer, which falls back to the other formats when the file is misnamed.
// Any other extension, or a file that cannot be read or decoded, gives an
// empty image; nothing is reported here, the caller words the failure.
platform::Image NactiFotku(const QString& path);

} // namespace photos
