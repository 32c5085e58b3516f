#include "photos/photo_loader.h"

#include "photos/photo_extension.h"

namespace photos {

platform::Image NactiFotku(const QString& path) {
    using Format = platform::Image::Format;
    const QString extension = photoExtension(path).toLower();
    if (extension == u".bmp")
        return platform::Image::loadBmp(path);
    if (extension == u".jpg" || extension == u".jpeg")
        return platform::Image::load(path, Format::Jpeg);
    if (extension == u".gif")
        return platform::Image::load(path, Format::Gif);
    if (extension == u".tif")
        return platform::Image::load(path, Format::Tiff);
    if (extension == u".png")
        return platform::Image::load(path, Format::Png);
    return {};
}

} // namespace photos
