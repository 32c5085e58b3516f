/*
 * Checks, from a file's container framing alone, whether a PNG, WebP or TIFF declares a metadata
 * block larger than a limit. metadataBlocksWithin picks a walker by the file's magic bytes. Each
 * walker steps from block header to block header by the declared lengths, without reading
 * payloads, and returns false at the first oversized block of a watched kind. Unrecognised files,
 * and walks that run off the end of the bytes, count as within the limit.
 */
#include "platform/metadata/block_sizes.h"

#include <cstdint>

namespace platform {
namespace {

// Reads `count` bytes (at most 4) from `at` as an unsigned big-endian integer, so 00 00 01 02
// gives 258; the caller keeps `at + count` inside the view.
std::uint32_t bigEndian(QByteArrayView bytes, qsizetype at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// Like bigEndian, but least significant byte first: the loop starts at the last byte so it ends in
// the high bits, and 02 01 00 00 gives 258.
std::uint32_t littleEndian(QByteArrayView bytes, qsizetype at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

bool pngWithin(QByteArrayView file, qsizetype maxBytes) {
    // Chunks start after the 8-byte signature. Each is a 4-byte length, a 4-byte type, the payload
    // and a 4-byte CRC, hence the step of 12 plus length. The loop needs a whole 8-byte chunk
    // header in view.
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const qint64 length = bigEndian(file, at, 4);
        const QByteArrayView type = file.sliced(at + 4, 4);
        if (type == "IEND")
            break;
        if ((type == "iTXt" || type == "zTXt" || type == "tEXt" || type == "eXIf") &&
            length > maxBytes)
            return false;
        at += 12 + length;
    }
    return true;
}

bool webpWithin(QByteArrayView file, qsizetype maxBytes) {
    // Chunks start after the 12-byte RIFF header. Each has a 4-byte type, then a little-endian
    // size, and odd payloads are padded by one byte, so a size of 5 advances 8 + 5 + 1 = 14.
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const qint64 size = littleEndian(file, at + 4, 4);
        const QByteArrayView type = file.sliced(at, 4);
        if ((type == "XMP " || type == "EXIF") && size > maxBytes)
            return false;
        at += 8 + size + (size & 1);
    }
    return true;
}

// The tags of the first directory that may hold XMP (700), IPTC (33723) or
// Photoshop's resources (34377): their byte count from type and count.
bool tiffWithin(QByteArrayView file, qsizetype maxBytes) {
    // 'II' marks little-endian and 'MM' big-endian; metadataBlocksWithin calls this only for one
    // of those and with at least 8 bytes.
    const bool little = file[0] == 'I';
    const auto read = [&](qsizetype at, int count) {
        return little ? littleEndian(file, at, count) : bigEndian(file, at, count);
    };
    // Offset of the first directory. One that lies outside the bytes is taken as no directory, and
    // the file passes.
    const qint64 directory = read(4, 4);
    if (directory + 2 > file.size())
        return true;
    const qint64 entries = read(directory, 2);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 at = directory + 2 + i * 12;
        if (at + 12 > file.size())
            break;
        const std::uint32_t tag = read(at, 2);
        if (tag != 700 && tag != 33723 && tag != 34377)
            continue;
        const std::uint32_t type = read(at + 2, 2);
        // BYTE, ASCII, SBYTE, UNDEFINED: 1; SHORT: 2; LONG, SLONG, FLOAT: 4;
        // RATIONAL, SRATIONAL, DOUBLE: 8.
        const qint64 unit = type == 3 || type == 8                  ? 2
                            : type == 4 || type == 9 || type == 11  ? 4
                            : type == 5 || type == 10 || type == 12 ? 8
                                                                    : 1;
        // Declared bytes are count times unit size, so 1000 LONGs make 4000 bytes; widening to
        // qint64 keeps the product from wrapping.
        if (qint64(read(at + 4, 4)) * unit > maxBytes)
            return false;
    }
    return true;
}

} // namespace

bool metadataBlocksWithin(QByteArrayView file, qsizetype maxBytes) {
    if (file.startsWith("\x89PNG\r\n\x1a\n"))
        return pngWithin(file, maxBytes);
    if (file.size() >= 12 && file.startsWith("RIFF") && file.sliced(8, 4) == "WEBP")
        return webpWithin(file, maxBytes);
    if (file.size() >= 8 && (file.startsWith(QByteArrayView("II*\0", 4)) ||
                             file.startsWith(QByteArrayView("MM\0*", 4))))
        return tiffWithin(file, maxBytes);
    return true;
}

} // namespace platform
