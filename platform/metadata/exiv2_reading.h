#pragma once

#include "platform/metadata/embedded_metadata.h"

// The texts as exiv2 reads them. The only place that includes exiv2; none of
// its exceptions leaves here: a block exiv2 cannot read gives nothing.
namespace platform::exiv2_reading {

// A JPEG (whole, or its header up to the picture data), PNG, TIFF or WebP
// file; any other kind gives nothing.
EmbeddedMetadata fromFile(QByteArrayView file);

// An EXIF block (TIFF structure, from its byte-order mark on) and an XMP
// packet, either of them empty.
EmbeddedMetadata fromBlocks(QByteArrayView exif, QByteArrayView xmp);

} // namespace platform::exiv2_reading
