#include "photos/photo_encoder.h"

#include <QBuffer>
#include <QImageWriter>

namespace photos {
namespace {

QByteArray encodeBmp(const platform::Image& image) {
    const QImage bitmap = image.toQImage();
    if (bitmap.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    return writer.write(bitmap) ? bytes : QByteArray();
}

} // namespace

QByteArray encodePhoto(const platform::Image& image, const QString& extension) {
    using Format = platform::Image::Format;
    const QString lower = extension.toLower();
    if (lower == u".bmp")
        return encodeBmp(image);
    if (lower == u".jpg" || lower == u".jpeg")
        return image.encode(Format::Jpeg);
    if (lower == u".gif")
        return image.encode(Format::Gif);
    if (lower == u".tif")
        return image.encode(Format::Tiff);
    if (lower == u".png")
        return image.encode(Format::Png);
    return {};
}

} // namespace photos
