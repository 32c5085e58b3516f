#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QString>

namespace photos {

// Decodes a photo file by its extension (letter case ignored): ".bmp" (and
// ".dib") through Qt's BMP reader; ".jpg", ".jpeg", ".jpe", ".jfif", ".gif",
// ".tif", ".tiff", ".png", ".heic", ".heif", ".hif", ".avif", ".avifs" (all
// through the HEIF decoder) and ".webp" through the image layer, which falls
// back to the other formats when the file is misnamed.
// Any other extension, or a file that cannot be read or decoded, gives an
// empty image; nothing is reported here, the caller words the failure.
// The pixels are as the file stores them; orientationTag() tells how to
// stand them upright, which the thumbnail, the preview and the upload's
// shrink do (thumbnail.h, upload_photo.h).
platform::Image NactiFotku(const QString& path);

// The file read once and decoded from those very bytes, with their content
// hash (otiskObsahu's): what the upload sends is known by the file as it was
// read, whatever it held when it was added or holds afterwards. An empty image
// and hash when it cannot be read.
struct NactenaFotka {
    platform::Image obraz;
    QByteArray otisk;
};
NactenaFotka NactiFotkuSOtiskem(const QString& path);

// The same file decoded for a thumbnail: as small as the format allows with a
// longer side still at least `longerSide` pixels (Image::loadReduced); the
// photo's size in its file comes with it. With `contentHash`, also the
// content hash (otiskObsahu) of the file as it was read for the decoding,
// taken from the bytes already in memory; empty when it could not be read.
platform::Image::Reduced NactiFotkuZmensenou(const QString& path, int longerSide,
                                             QByteArray* contentHash = nullptr);

} // namespace photos
