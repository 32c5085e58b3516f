#include "photos/photo_encoder.h"

#include "photos/photo_extension.h"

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
    const QString lower = uploadExtension(extension).toLower();
    if (lower == u".bmp")
        return encodeBmp(image);
    if (lower == u".jpg" || lower == u".jpeg") {
        // A GIF or a palette PNG named ".jpg": JPEG has no palettes, so its
        // colours go as 24 bits (a greyscale one stays one grey component).
        if (image.isValid() && image.bitsPerPixel() != 24 && !image.isGreyscale())
            return image.toRgb().encode(Format::Jpeg);
        return image.encode(Format::Jpeg);
    }
    if (lower == u".gif")
        return image.encode(Format::Gif);
    if (lower == u".tif")
        return image.encode(Format::Tiff);
    if (lower == u".png")
        return image.encode(Format::Png);
    return {};
}

} // namespace photos
