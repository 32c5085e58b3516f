#include "photos/list_photo.h"

#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "platform/image/orientation.h"

namespace photos {

ListPhoto nactiNaSeznam(const QString& cesta, int otoceni) {
    platform::Image::Reduced fotka = NactiFotkuZmensenou(cesta, kThumbnailDecodeSide);
    if (!fotka.image.isValid())
        return {};
    const platform::OrientedLayout upright(fotka.image.orientationTag(), fotka.fileWidth,
                                           fotka.fileHeight);
    platform::Image nahled = nahledZmensene(std::move(fotka), kThumbnailBackground);
    applyRotation(nahled, otoceni);
    return {true, upright.width(), upright.height(), nahled.toQImage(), {}};
}

} // namespace photos
