#pragma once

#include "platform/image/coded_picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSize>
#include <cstdint>
#include <optional>

namespace platform {

// What the HEIF decoder does not tell about an image item of a HEIF/AVIF
// file, read from the file's 'meta' box: enough to decide whether a
// thumbnail item stands as its primary image does, what the pictures an
// image is made of would cost to decode, and the colour its coded pictures
// say they are in. Every count and offset is checked against the box it lies
// in; a file that cannot be read this way gives empty facts.
struct HeifItemFacts {
    // Its type ('hvc1', 'av01', 'grid', 'iovl' ...); empty when not found.
    QByteArray type;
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
    // Its 'ispe': the size of its reconstructed picture. Invalid when it has none.
    QSize stored;
    // Whether a 'colr' property describes its colours.
    bool colourProperty = false;
    // What its coded picture says of itself (HEVC's sequence parameter set,
    // AV1's sequence header); for a derived item, the first item's.
    CodedPicture coded;

    // One item the item is derived from, in the order of the references.
    struct Ingredient {
        std::uint32_t id = 0;
        QSize stored;         // its 'ispe'; invalid when none
        QSize coded;          // CodedPicture::size; invalid when unknown
        bool derived = false; // itself derived from other items
    };
    QList<Ingredient> ingredients;
};

HeifItemFacts heifItemFacts(QByteArrayView file, std::uint32_t itemId);

// The most items any list of the file's 'meta' box holds or declares (the
// item information, locations and property associations): what the HEIF
// decoder walks once for each item while it reads the file. 0 without one.
std::int64_t heifItemCount(QByteArrayView file);

// The layout of a grid item ('grid' data): its tiles' rows and columns and
// the size of the picture they make. Nothing when the item has no such data.
struct HeifGrid {
    int rows = 0;
    int columns = 0;
    QSize output;
};
std::optional<HeifGrid> heifGrid(QByteArrayView file, std::uint32_t itemId);

} // namespace platform
