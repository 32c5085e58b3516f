#include "platform/image/codecs.h"
#include "platform/image/decode_turn.h"
#include "platform/image/image.h"
#include "platform/image/image_limits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <array>
#include <mutex>

namespace platform {
namespace {

Image decodeAs(QByteArrayView bytes, Image::Format format) {
    switch (format) {
    case Image::Format::Jpeg:
        return codecs::decodeJpeg(bytes);
    case Image::Format::Gif:
        return codecs::decodeGif(bytes);
    case Image::Format::Png:
        return codecs::decodePng(bytes);
    case Image::Format::Tiff:
        return codecs::decodeTiff(bytes);
    case Image::Format::Heif:
        return codecs::decodeHeif(bytes);
    case Image::Format::Webp:
        return codecs::decodeWebp(bytes);
    }
    return {};
}

// Qt refuses to allocate an image above this many megabytes. Our own pixel
// limit decides first; this only has to leave room for it (Qt's BMP reader
// makes 4 bytes per pixel).
void allowQtToHoldTheLargestImage() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr std::int64_t kMegabytes = kMaxImagePixels * 4 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(int(kMegabytes));
    });
}

} // namespace

Image Image::decode(QByteArrayView bytes, Format first) {
    return decodeReduced(bytes, first, 0).image;
}

Image::Reduced Image::decodeReduced(QByteArrayView bytes, Format first, int longerSide) {
    const auto decodeReducedAs = [bytes, longerSide](Format format) -> Reduced {
        switch (format) {
        case Format::Jpeg:
            return codecs::decodeJpegReduced(bytes, longerSide);
        case Format::Heif:
            return codecs::decodeHeifReduced(bytes, longerSide);
        case Format::Webp:
            return codecs::decodeWebpReduced(bytes, longerSide);
        default:
            break;
        }
        Image image = decodeAs(bytes, format);
        const int width = image.width(), height = image.height();
        return {std::move(image), width, height};
    };
    if (Reduced decoded = decodeReducedAs(first); decoded.image.isValid())
        return decoded;
    constexpr std::array kFallbackOrder{Format::Jpeg, Format::Gif,  Format::Png,
                                        Format::Tiff, Format::Heif, Format::Webp};
    for (Format format : kFallbackOrder) {
        if (format == first)
            continue;
        if (Reduced decoded = decodeReducedAs(format); decoded.image.isValid())
            return decoded;
    }
    return {};
}

namespace {

// Only regular files: opening a pipe or a device named like a photo could
// block the program for good.
bool isRegularFile(const QString& path) {
    return QFileInfo(path).isFile();
}

// The whole file in memory. Decoding straight from a mapped file would die
// (SIGBUS) when the file shrinks meanwhile: a memory card pulled out, a share
// that drops. Read here, a short file is only a short read.
QByteArray readWholeFile(QFile& file) {
    const qint64 expected = file.size();
    if (expected <= 0 || expected > kMaxImageFileBytes)
        return {};
    QByteArray bytes(qsizetype(expected), Qt::Uninitialized);
    qint64 done = 0;
    while (done < expected) {
        const qint64 got = file.read(bytes.data() + done, expected - done);
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

// Qt's BMP reader makes its own full-size bitmap before we take it over:
// 1 byte per pixel up to 8 bits, 4 above (and a byte or so for a 1-bit one).
std::int64_t qtBitmapBytes(const QImageReader& reader, const QSize& size) {
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    switch (reader.imageFormat()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return pixels;
    default:
        return pixels * 4;
    }
}

} // namespace

Image Image::load(const QString& path, Format first) {
    return loadReduced(path, first, 0).image;
}

Image::Reduced Image::loadReduced(const QString& path, Format first, int longerSide) {
    const QByteArray bytes = readFile(path);
    if (bytes.isEmpty())
        return {};
    return decodeReduced(bytes, first, longerSide);
}

QByteArray Image::readFile(const QString& path) {
    if (!isRegularFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readWholeFile(file);
}

namespace {

// Qt's BMP reader over a file or bytes of `fileBytes`, within the limits and
// the budget of one decode.
Image readBmp(QImageReader& reader, std::int64_t fileBytes) {
    reader.setDecideFormatFromContent(false);
    // A negative height is a bitmap stored top-down, not an invalid one.
    const QSize reported = reader.size();
    const QSize declared(reported.width(), qAbs(reported.height()));
    const std::int64_t bitmapBytes = qtBitmapBytes(reader, declared);
    const std::int64_t raster = rasterBytes(declared.width(), declared.height(), true);
    if (!imageSizeAllowed(declared.width(), declared.height()) ||
        !decodeFitsBudget(fileBytes, bitmapBytes, raster))
        return {};
    const DecodeTurn turn(fileBytes + bitmapBytes + raster);
    return Image::fromQImage(reader.read());
}

} // namespace

Image Image::loadBmp(const QString& path) {
    if (!isRegularFile(path))
        return {};
    allowQtToHoldTheLargestImage();
    QImageReader reader(path, "bmp");
    return readBmp(reader, QFileInfo(path).size());
}

Image Image::decodeBmp(QByteArrayView bytes) {
    allowQtToHoldTheLargestImage();
    QByteArray view = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&view);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "bmp");
    return readBmp(reader, bytes.size());
}

QByteArray Image::encode(Format format) const {
    switch (format) {
    case Format::Jpeg:
        return codecs::encodeJpeg(*this);
    case Format::Gif:
        return codecs::encodeGif(*this);
    case Format::Png:
        return codecs::encodePng(*this);
    case Format::Tiff:
        return codecs::encodeTiff(*this);
    case Format::Heif:
    case Format::Webp:
        return {};
    }
    return {};
}

} // namespace platform
