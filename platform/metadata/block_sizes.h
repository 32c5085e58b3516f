#pragma once

#include <QByteArrayView>

namespace platform {

// False when a PNG, WebP or TIFF file declares a block that may hold XMP (a
// PNG text chunk, a WebP XMP chunk, a TIFF's XMP tag) larger than `maxBytes`,
// or an EXIF or IPTC block larger than that in a PNG or WebP file (a TIFF's
// EXIF is the file itself). Read from the containers' own headers, before
// anything is parsed; other files pass.
bool metadataBlocksWithin(QByteArrayView file, qsizetype maxBytes);

} // namespace platform
