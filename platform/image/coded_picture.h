#pragma once

#include <QByteArrayView>
#include <QSize>

namespace platform {

// What a coded picture of a HEIF or AVIF file says about itself in its own
// stream, which the file's boxes may leave unsaid: the size the decoder will
// allocate, and the colour its samples are in. Read from HEVC's sequence
// parameter set and AV1's sequence header, every read checked against the
// bytes there are; what cannot be read stays unknown.
struct CodedPicture {
    QSize size; // the picture as coded (HEVC: before its conformance crop); invalid: unknown
    // H.273 code points, as the stream's colour description gives them
    // (HEVC's VUI, AV1's colour config); 2 (unspecified) when it gives none.
    int primaries = 2;
    int transfer = 2;
    int matrix = 2;
    bool fullRange = false;
    bool colourDescribed = false; // the stream names primaries, transfer and matrix
};

// From the decoder configuration record of an 'hvcC' box (its body): the
// sequence parameter set among its arrays.
CodedPicture hevcPicture(QByteArrayView hvcC);
// From AV1 OBUs (an 'av1C' box's configOBUs, or an item's data): the first
// sequence header among them.
CodedPicture av1Picture(QByteArrayView obus);

} // namespace platform
