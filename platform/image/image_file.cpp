#include "platform/image/codecs.h"
#include "platform/image/image.h"
#include "platform/image/image_limits.h"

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
    if (Image image = decodeAs(bytes, first); image.isValid())
        return image;
    constexpr std::array kFallbackOrder{Format::Jpeg, Format::Gif, Format::Png, Format::Tiff};
    for (Format format : kFallbackOrder) {
        if (format == first)
            continue;
        if (Image image = decodeAs(bytes, format); image.isValid())
            return image;
    }
    return {};
}

namespace {

// Only regular files: opening a pipe or a device named like a photo could
// block the program for good.
bool isRegularFile(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

Image Image::load(const QString& path, Format first) {
    if (!isRegularFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImageFileBytes)
        return {};
    // Mapping spares a copy of the file; a pipe or special file is read instead.
    if (const uchar* mapped = file.map(0, file.size()); mapped && file.size() > 0) {
        Image image = decode(QByteArrayView(mapped, file.size()), first);
        file.unmap(const_cast<uchar*>(mapped));
        return image;
    }
    const QByteArray bytes = file.read(kMaxImageFileBytes + 1);
    if (bytes.size() > kMaxImageFileBytes)
        return {};
    return decode(bytes, first);
}

Image Image::loadBmp(const QString& path) {
    if (!isRegularFile(path))
        return {};
    allowQtToHoldTheLargestImage();
    QImageReader reader(path, "bmp");
    reader.setDecideFormatFromContent(false);
    const QSize declared = reader.size();
    if (!declared.isValid() || !imageSizeAllowed(declared.width(), declared.height()))
        return {};
    return fromQImage(reader.read());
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
    }
    return {};
}

} // namespace platform
