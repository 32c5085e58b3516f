#pragma once

#include <QByteArrayView>
#include <QList>
#include <cstdint>

namespace platform {

// What the HEIF decoder does not tell about an image item of a HEIF/AVIF
// file, read from the file's 'meta' box: enough to decide whether a
// thumbnail item stands as its primary image does, and how many tiles a grid
// would decode. Every count and offset is checked against the box it lies in;
// a file that cannot be read this way gives empty facts.
struct HeifItemFacts {
    // The item's rotations ('irot': quarter turns anticlockwise) and mirrors
    // ('imir': 0 top and bottom swapped, 1 left and right), in the order the
    // file associates them, each as (kind, value): kind 0 a rotation, 1 a mirror.
    QList<std::pair<int, int>> transformations;
    // Items the item is derived from ('dimg' references): a grid's tiles, an
    // overlay's layers.
    int derivedFrom = 0;
    // How its coded pictures sample chroma, from their decoder configuration
    // ('hvcC', 'av1C'); for a derived item, that of the first item it is
    // derived from.
    enum class Chroma { Unknown, Grey, Half, HalfAcross, Full }; // -, 4:0:0, 4:2:0, 4:2:2, 4:4:4
    Chroma chroma = Chroma::Unknown;
};

HeifItemFacts heifItemFacts(QByteArrayView file, std::uint32_t itemId);

} // namespace platform
