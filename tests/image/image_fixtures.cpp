/*
 * Builds the image tests' in-memory pictures with predictable pixels, compares pictures, and makes
 * or patches file bytes at fixed header offsets. The patching helpers take the file by value and
 * return an edited copy, so a valid file made elsewhere becomes one whose header disagrees with
 * its data. The PNG edits recompute chunk CRCs with the local crc32, and greyTiff assembles its
 * directories with appendEntry and the little-endian appenders.
 */
#include "image_fixtures.h"

#include "tests/support/test_files.h"

#include <QtEndian>

namespace fixtures {

using platform::Image;

Image pattern(int width, int height) {
    Image image = Image::blank(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.scanLine(y) + 3 * x;
            // Values wrap through the 8-bit cast, so column 26 stores 4; 10 x mod 256 first
            // repeats after 128 columns, so every pixel differs within 128 x 128.
            p[0] = std::uint8_t(10 * x);
            p[1] = std::uint8_t(10 * y);
            p[2] = 100;
        }
    }
    return image;
}

Image solid(int width, int height, std::uint32_t rgb) {
    Image image = Image::blank(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.scanLine(y) + 3 * x;
            p[0] = std::uint8_t(rgb >> 16);
            p[1] = std::uint8_t(rgb >> 8);
            p[2] = std::uint8_t(rgb);
        }
    }
    return image;
}

Image greyRamp(int width, int height) {
    Image image = Image::blank(width, height, 8, platform::greyPalette());
    // Levels wrap past 255: x + y = 52 gives 260, stored as 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = std::uint8_t((x + y) * 5);
    return image;
}

Image stripes(int width, int height) {
    const QList<QRgb> palette{qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200),
                              qRgb(250, 250, 250)};
    Image image = Image::blank(width, height, 8, palette);
    // Each index covers two columns and the cycle repeats every eight: columns 0-1 get index 0,
    // 2-3 get 1, 6-7 get 3, and 8 gets 0 again.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = std::uint8_t((x / 2) % 4);
    return image;
}

bool closePixels(const Image& a, const Image& b, int tolerance) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Only red, green and blue are compared; alpha is ignored.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance)
                return false;
        }
    }
    return true;
}

bool samePixels(const Image& a, const Image& b) {
    return closePixels(a, b, 0);
}

QString writeInto(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    testing_support::writeFile(path, bytes);
    return path;
}

namespace {

// Reflected CRC-32 as PNG chunks use, worked bit by bit: start from all ones, XOR the polynomial
// in whenever the shifted-out bit is 1, and invert at the end.
std::uint32_t crc32(const char* data, qsizetype size) {
    std::uint32_t crc = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= std::uint8_t(data[i]);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the XOR needs
        // no branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    qToBigEndian(value, bytes.data() + at);
}

} // namespace

QByteArray withPngSize(QByteArray png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 bytes, CRC.
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    // IHDR's CRC follows its 13 data bytes at 8 + 4 + 4 + 13 = 29 and covers type plus data: 17
    // bytes from offset 12.
    putBigEndian32(png, 29, crc32(png.constData() + 12, 17));
    return png;
}

QByteArray withPngChunk(QByteArray png, const char* type, const QByteArray& data,
                        std::int64_t declaredLength) {
    QByteArray chunk(4, '\0');
    putBigEndian32(chunk, 0,
                   std::uint32_t(declaredLength < 0 ? std::int64_t(data.size()) : declaredLength));
    chunk += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    // The CRC covers type and data only, so it matches the bytes given even when the declared
    // length does not.
    putBigEndian32(crc, 0, crc32(chunk.constData() + 4, chunk.size() - 4));
    // After the signature (8) and the IHDR chunk (25).
    return png.insert(33, chunk + crc);
}

QByteArray withGifScreen(QByteArray gif, std::uint16_t width, std::uint16_t height) {
    qToLittleEndian(width, gif.data() + 6);
    qToLittleEndian(height, gif.data() + 8);
    return gif;
}

namespace {

qsizetype gifImageDescriptor(const QByteArray& gif) {
    const std::uint8_t flags = std::uint8_t(gif[10]);
    // Bit 0x80 announces a global table of 2^(N+1) three-byte entries, N being the low three bits:
    // N = 1 gives 12 bytes, so the next block starts at 25. withGifFrameOrigin needs that block to
    // be the image descriptor.
    const qsizetype table = (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0;
    return 13 + table;
}

} // namespace

QByteArray withGifFrameOrigin(QByteArray gif, std::uint16_t left, std::uint16_t top) {
    const qsizetype at = gifImageDescriptor(gif);
    qToLittleEndian(left, gif.data() + at + 1);
    qToLittleEndian(top, gif.data() + at + 3);
    return gif;
}

QByteArray twoFrameGif(const QByteArray& first, const QByteArray& second) {
    // second's header and global table are skipped, so its frame is read with first's screen and
    // palette, and second's trailer ends the joined file.
    QByteArray joined = first.left(first.size() - 1); // without the trailer
    joined += second.mid(gifImageDescriptor(second));
    return joined;
}

qsizetype jpegMarker(const QByteArray& jpeg, std::uint8_t marker) {
    // Matches anywhere in the bytes, including inside segment payloads such as an embedded
    // thumbnail.
    for (qsizetype i = 0; i + 1 < jpeg.size(); ++i) {
        if (std::uint8_t(jpeg[i]) == 0xff && std::uint8_t(jpeg[i + 1]) == marker)
            return i;
    }
    return -1;
}

QByteArray withJpegSize(QByteArray jpeg, std::uint16_t width, std::uint16_t height) {
    const qsizetype frame = jpegMarker(jpeg, 0xc0);
    // FF C0, length (2), precision (1), height (2), width (2).
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

QByteArray withBmpSize(QByteArray bmp, std::int32_t width, std::int32_t height) {
    // Width at 18 and height at 22, after the 14-byte file header and the 4-byte header size.
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

void appendLittle16(QByteArray& bytes, std::uint16_t value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void appendLittle32(QByteArray& bytes, std::uint32_t value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

namespace {

// One 12-byte TIFF directory entry: tag, type, a count of 1, then the 4-byte value field.
void appendEntry(QByteArray& bytes, std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    appendLittle16(bytes, tag);
    appendLittle16(bytes, type);
    appendLittle32(bytes, 1);
    if (type == 3) { // SHORT, left-justified in the value field
        appendLittle16(bytes, std::uint16_t(value));
        appendLittle16(bytes, 0);
    } else {
        appendLittle32(bytes, value);
    }
}

} // namespace

QByteArray greyTiff(std::uint32_t width, std::uint32_t height, const QList<int>& pages) {
    constexpr std::uint16_t kShort = 3, kLong = 4;
    constexpr int kEntries = 8;
    constexpr std::uint32_t kIfdSize = 2 + 12 * kEntries + 4;
    const std::uint32_t pixels = width * height;
    QByteArray bytes("II*\0", 4);
    appendLittle32(bytes, 8);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // Each directory is followed directly by its pixels, and its last field points past them:
        // 4 x 4 with two pages puts directory 1 at 8, its data at 110, and directory 2 at 126.
        const std::uint32_t ifd = std::uint32_t(bytes.size());
        const std::uint32_t data = ifd + kIfdSize;
        const bool last = page + 1 == pages.size();
        appendLittle16(bytes, kEntries);
        appendEntry(bytes, 256, kLong, width);  // ImageWidth
        appendEntry(bytes, 257, kLong, height); // ImageLength
        appendEntry(bytes, 258, kShort, 8);     // BitsPerSample
        appendEntry(bytes, 259, kShort, 1);     // Compression: none
        appendEntry(bytes, 262, kShort, 1);     // Photometric: min is black
        appendEntry(bytes, 273, kLong, data);   // StripOffsets
        appendEntry(bytes, 278, kLong, height); // RowsPerStrip
        appendEntry(bytes, 279, kLong, pixels); // StripByteCounts
        appendLittle32(bytes, last ? 0 : data + pixels);
        // A lying header declares more pixels than it carries: write at most 64 kB.
        bytes.append(QByteArray(qsizetype(qMin<std::uint32_t>(pixels, 65536)), char(pages[page])));
        // A cut-short page leaves the next-directory offset pointing past the end, so nothing
        // further is appended.
        if (!last && pixels > 65536)
            break;
    }
    return bytes;
}

} // namespace fixtures
