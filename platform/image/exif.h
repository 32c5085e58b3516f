#pragma once

#include <QByteArrayView>

namespace platform {

// The orientation (tag 274, 1-8) in the first directory of a photo's EXIF
// block, as JPEG's APP1 segment ("Exif\0\0" first) or PNG's eXIf chunk
// (without it) carries the block. Read with libexif; 1 when the block has no
// orientation, an orientation out of range, or cannot be read.
int exifOrientation(QByteArrayView block);

} // namespace platform
