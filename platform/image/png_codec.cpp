#include "platform/image/codecs.h"
#include "platform/image/image_limits.h"

#include <cstring>
#include <vector>

#include <png.h>

// libpng's simplified API reports errors through its return values; its own
// longjmp never reaches this code.
namespace platform::codecs {
namespace {

// Transparent pixels are laid on white, the background of the thumbnails.
constexpr png_color kWhiteBackground{255, 255, 255};

int depthForColours(int colours) {
    if (colours <= 2)
        return 1;
    if (colours <= 16)
        return 4;
    return 8;
}

// The palette is known only after the read, so the indexes land in a scratch
// raster first and move into an image that carries the palette.
Image readIndexed(png_image& png) {
    std::vector<png_byte> colourMap(PNG_IMAGE_MAXIMUM_COLORMAP_COMPONENTS(png.format) * 256);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    QList<QRgb> palette;
    Image image = Image::blank(int(png.width), int(png.height), 8, greyPalette());
    if (!image.isValid())
        return {};
    if (!png_image_finish_read(&png, &kWhiteBackground, image.scanLine(0), image.bytesPerLine(),
                               colourMap.data()))
        return {};
    for (png_uint_32 i = 0; i < png.colormap_entries; ++i)
        palette.append(qRgb(colourMap[3 * i], colourMap[3 * i + 1], colourMap[3 * i + 2]));
    Image result =
        Image::blank(image.width(), image.height(), depthForColours(int(palette.size())), palette);
    if (!result.isValid())
        return {};
    std::memcpy(result.scanLine(0), image.scanLine(0),
                std::size_t(image.bytesPerLine()) * std::size_t(image.height()));
    return result;
}

} // namespace

Image decodePng(QByteArrayView bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (bytes.isEmpty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return {};
    if (!imageSizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return {};
    }
    Image image;
    if (png.format & PNG_FORMAT_FLAG_COLORMAP) {
        image = readIndexed(png);
    } else {
        const bool grey = !(png.format & PNG_FORMAT_FLAG_COLOR);
        png.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
        image = grey ? Image::blank(int(png.width), int(png.height), 8, greyPalette())
                     : Image::blank(int(png.width), int(png.height), 24);
        if (image.isValid() && !png_image_finish_read(&png, &kWhiteBackground, image.scanLine(0),
                                                      image.bytesPerLine(), nullptr))
            image = {};
    }
    png_image_free(&png);
    return image;
}

QByteArray encodePng(const Image& image) {
    if (!image.isValid())
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    std::vector<png_byte> colourMap;
    const bool indexed = image.bitsPerPixel() != 24;
    if (!indexed) {
        png.format = PNG_FORMAT_RGB;
    } else if (image.isGreyscale() && image.palette() == greyPalette()) {
        png.format = PNG_FORMAT_GRAY;
    } else {
        png.format = PNG_FORMAT_RGB_COLORMAP;
        for (QRgb colour : image.palette()) {
            colourMap.push_back(png_byte(qRed(colour)));
            colourMap.push_back(png_byte(qGreen(colour)));
            colourMap.push_back(png_byte(qBlue(colour)));
        }
        png.colormap_entries = png_uint_32(image.palette().size());
    }
    png_alloc_size_t size = 0;
    const void* colours = colourMap.empty() ? nullptr : colourMap.data();
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.scanLine(0), image.bytesPerLine(),
                                   colours))
        return {};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.scanLine(0),
                                   image.bytesPerLine(), colours))
        return {};
    out.resize(qsizetype(size));
    return out;
}

} // namespace platform::codecs
