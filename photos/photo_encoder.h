#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QString>

namespace photos {

// Encodes a photo for the upload in the format its extension names (letter
// case ignored): ".bmp" as a Windows bitmap written by Qt, ".jpg"/".jpeg" as
// JPEG at the image's quality (90; a coloured palette image expanded to 24
// bits first), ".gif", ".tif", ".png", and the other names of these formats
// as uploadExtension() reads them; the formats that are only read (".heic",
// ".heif", ".avif", ".webp") as JPEG. Empty when the extension is none of
// these or the image cannot be written that way.
QByteArray encodePhoto(const platform::Image& image, const QString& extension);

} // namespace photos
