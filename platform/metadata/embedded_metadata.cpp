#include "platform/metadata/embedded_metadata.h"

#include "platform/image/codecs.h"
#include "platform/image/image_limits.h"
#include "platform/metadata/block_sizes.h"
#include "platform/metadata/exiv2_reading.h"
#include "platform/metadata/jpeg_header.h"

#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

// A JPEG's segments hold 64 KB each; a header of more than this many bytes
// is no camera's or photo manager's.
constexpr qsizetype kMaxJpegHeaderBytes = 16 * 1024 * 1024;

bool isHeif(QByteArrayView bytes) {
    return bytes.size() >= 12 && bytes.sliced(4, 4) == "ftyp";
}

// Appends up to `count` more bytes of the file; false when none came.
bool readMore(QFile& file, QByteArray& bytes, qint64 count) {
    const qsizetype before = bytes.size();
    bytes.resize(before + qsizetype(count));
    const qint64 got = file.read(bytes.data() + before, count);
    bytes.resize(before + qsizetype(std::max<qint64>(got, 0)));
    return got > 0;
}

// A JPEG's segments up to its picture data: read in growing steps, as far
// as the header goes.
QByteArray jpegHeaderOf(QFile& file, QByteArray bytes) {
    qint64 step = 64 * 1024;
    for (;;) {
        const JpegHeader header = walkJpegHeader(bytes);
        if (header.outcome == JpegHeader::Outcome::Complete)
            return bytes.first(header.length);
        if (header.outcome == JpegHeader::Outcome::NotJpeg || bytes.size() >= kMaxJpegHeaderBytes ||
            !readMore(file, bytes, std::min<qint64>(step, kMaxJpegHeaderBytes - bytes.size())))
            return {};
        step *= 2;
    }
}

// The rest of the file; empty when it is larger than the image layer reads.
QByteArray wholeFileOf(QFile& file, QByteArray bytes) {
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxImageFileBytes)
        return {};
    while (bytes.size() < size && readMore(file, bytes, size - bytes.size())) {
    }
    return bytes;
}

} // namespace

EmbeddedMetadata readEmbeddedMetadata(const QString& path) {
    // Only regular files: a pipe or a device named like a photo could block
    // the reading for good.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray start;
    if (!readMore(file, start, 16))
        return {};
    if (start.startsWith("\xFF\xD8"))
        return exiv2_reading::fromFile(jpegHeaderOf(file, std::move(start)));
    return embeddedMetadataOf(wholeFileOf(file, std::move(start)));
}

EmbeddedMetadata embeddedMetadataOf(QByteArrayView file) {
    if (isHeif(file)) {
        const std::optional<codecs::HeifMetadataBlocks> blocks =
            codecs::heifMetadataBlocks(file, std::size_t(kMaxXmpBytes));
        return blocks ? exiv2_reading::fromBlocks(blocks->exif, blocks->xmp) : EmbeddedMetadata();
    }
    if (!metadataBlocksWithin(file, kMaxXmpBytes))
        return {};
    return exiv2_reading::fromFile(file);
}

} // namespace platform
