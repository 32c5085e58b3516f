/*
 * Gathers Photoshop image resources from a JPEG's APP13 segments, finds one resource by id, and
 * compares a stored MD5 digest with IPTC bytes. jpegResources concatenates the payloads that
 * follow the identifier. resource walks that stream of 8BIM blocks, and iptcChangedSinceDigest
 * hashes the IPTC and compares the result.
 */
#include "platform/metadata/photoshop_resources.h"

#include "platform/metadata/jpeg_header.h"

#include <QCryptographicHash>

namespace platform::photoshop {
namespace {

constexpr std::uint8_t kApp13 = 0xED;
constexpr QByteArrayView kPhotoshopId("Photoshop 3.0\0", 14);

std::uint32_t bigEndian(QByteArrayView bytes, qsizetype at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

} // namespace

QByteArray jpegResources(QByteArrayView jpegHeader) {
    QByteArray resources;
    walkJpegHeader(jpegHeader, [&resources](std::uint8_t marker, QByteArrayView payload) {
        // Resources may span several APP13 segments, so the payloads after the identifier are
        // appended in file order into one stream.
        if (marker == kApp13 && payload.startsWith(kPhotoshopId))
            resources += payload.sliced(kPhotoshopId.size());
    });
    return resources;
}

QByteArrayView resource(QByteArrayView resources, std::uint16_t id) {
    qsizetype at = 0;
    while (at + 12 <= resources.size() && resources.sliced(at, 4) == "8BIM") {
        const std::uint16_t blockId = std::uint16_t(bigEndian(resources, at + 4, 2));
        // The name: a length byte and the letters, padded to an even count.
        const qsizetype nameLength = std::uint8_t(resources[at + 6]);
        // The name is a Pascal string padded to an even length that includes its length byte: an
        // empty name takes 2 bytes and a 3-letter name 4, and the size field follows after those
        // bytes.
        qsizetype sizeAt = at + 6 + ((nameLength + 2) & ~qsizetype(1));
        if (sizeAt + 4 > resources.size())
            return {};
        const qsizetype size = qsizetype(bigEndian(resources, sizeAt, 4));
        const qsizetype dataAt = sizeAt + 4;
        // Compared as a subtraction so a huge declared size cannot overflow the sum; a block
        // running past the end ends the search with nothing.
        if (size > resources.size() - dataAt)
            return {};
        if (blockId == id)
            return resources.sliced(dataAt, size);
        // Data is padded to an even length, so a 5-byte block advances past 6 bytes.
        at = dataAt + size + (size & 1);
    }
    return {};
}

bool iptcChangedSinceDigest(QByteArrayView storedDigest, QByteArrayView iptc) {
    // With no stored digest there is nothing to compare, so no change is reported.
    if (storedDigest.isEmpty())
        return false;
    return QCryptographicHash::hash(iptc, QCryptographicHash::Md5) != storedDigest;
}

} // namespace platform::photoshop
