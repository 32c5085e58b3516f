#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// What the program takes from a photo's EXIF block, as JPEG's APP1 segment
// ("Exif\0\0" first) or PNG's eXIf chunk (without it) carries the block. Read
// with libexif; a block that cannot be read gives orientation 1 and nothing
// to carry.
struct ExifFacts {
    // Tag 274 of the first directory, 1-8 (1 when absent or out of range).
    int orientation = 1;
    // The fields an uploaded photo carries on, as the data of an APP1 segment
    // ("Exif\0\0" first): when it was taken (dates, times, their offsets),
    // the camera and lens, the exposure, the copyright and the artist, with
    // orientation 1 because the pixels are sent upright. Never the location
    // (GPS), the maker notes, the embedded thumbnail, serial numbers or
    // comments. Empty when the block has none of the carried fields.
    QByteArray carried;
};

ExifFacts readExif(QByteArrayView block);

// readExif(block).orientation.
int exifOrientation(QByteArrayView block);

} // namespace platform
