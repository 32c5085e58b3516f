#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace platform {

// The segments of a JPEG before its picture data: SOI, then marker segments
// (APP1 holds EXIF and XMP, APP13 Photoshop's resources with the IPTC) up to
// the first SOS (start of scan).
struct JpegHeader {
    enum class Outcome {
        Complete,  // `length` bytes hold every segment and the SOS marker
        Truncated, // the bytes end before the SOS marker: read more
        NotJpeg,   // no SOI, or a segment that cannot be one
    };
    Outcome outcome = Outcome::NotJpeg;
    qsizetype length = 0;
};

// Walks the header, telling `segment` each marker and its payload (after the
// length field). Fill bytes before a marker are skipped, as decoders do.
JpegHeader walkJpegHeader(
    QByteArrayView bytes,
    const std::function<void(std::uint8_t marker, QByteArrayView payload)>& segment = {});

} // namespace platform
