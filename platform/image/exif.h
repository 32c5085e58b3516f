#pragma once

#include <QByteArrayView>

namespace platform {

// The orientation (tag 274, 1-8) in the first directory of an EXIF block as
// JPEG's APP1 segment ("Exif\0\0" first) or PNG's eXIf chunk carry it; 1 when
// the block has none or cannot be read.
int exifOrientation(QByteArrayView exif);

} // namespace platform
