/*
 * Scans a JPEG's marker segments from SOI to the first SOS without decoding anything. It reports
 * whether the bytes hold the whole header, stop short of it, or break JPEG framing. walkJpegHeader
 * also hands each length-bearing segment's payload to an optional callback, which the Photoshop
 * resource reader uses to collect APP13.
 */
#include "platform/metadata/jpeg_header.h"

namespace platform {
namespace {

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kEoi = 0xD9;

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

JpegHeader
walkJpegHeader(QByteArrayView bytes,
               const std::function<void(std::uint8_t marker, QByteArrayView payload)>& segment) {
    using Outcome = JpegHeader::Outcome;
    if (bytes.size() < 2)
        return {Outcome::Truncated, 0};
    if (std::uint8_t(bytes[0]) != 0xFF || std::uint8_t(bytes[1]) != kSoi)
        return {Outcome::NotJpeg, 0};
    qsizetype at = 2;
    for (;;) {
        if (at >= bytes.size())
            return {Outcome::Truncated, 0};
        if (std::uint8_t(bytes[at]) != 0xFF)
            return {Outcome::NotJpeg, 0};
        // Fill 0xFF bytes before a marker are skipped, so FF FF FF E1 reads as marker E1.
        while (at < bytes.size() && std::uint8_t(bytes[at]) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return {Outcome::Truncated, 0};
        const std::uint8_t marker = std::uint8_t(bytes[at++]);
        // The length includes the SOS marker but not its segment. With SOI at 0 and an APP0 whose
        // length field is 16 occupying bytes 2 to 19, the SOS marker sits at 20 and 21, giving
        // length 22.
        if (marker == kSos)
            return {Outcome::Complete, at};
        if (marker == kEoi || marker == 0x00 || marker == kSoi)
            return {Outcome::NotJpeg, 0};
        if (standsAlone(marker))
            continue;
        if (at + 2 > bytes.size())
            return {Outcome::Truncated, 0};
        // The 16-bit length counts its own two bytes but not the marker, so a value below 2 cannot
        // be valid and the payload is length - 2 bytes.
        const qsizetype length =
            qsizetype(std::uint8_t(bytes[at])) << 8 | std::uint8_t(bytes[at + 1]);
        if (length < 2)
            return {Outcome::NotJpeg, 0};
        // A segment running past the bytes means more must be read, not that the file is bad.
        if (at + length > bytes.size())
            return {Outcome::Truncated, 0};
        if (segment)
            segment(marker, bytes.sliced(at + 2, length - 2));
        at += length;
    }
}

} // namespace platform
