/*
 * Decodes a photo once, at the size its largest ratio needs, and builds a thumbnail for each ratio
 * from that decode, together with its upright size and content hash.
 */
#include "photos/list_photo.h"

#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "platform/image/orientation.h"

#include <algorithm>

namespace photos {

ListPhoto nactiNaSeznam(const QString& cesta, int otoceni, const QList<double>& pomery) {
    // With no ratios, this calls the overload's default ratio list of {1.0}.
    if (pomery.isEmpty())
        return nactiNaSeznam(cesta, otoceni);
    // The decode must serve the sharpest thumbnail; the smaller ones are scaled down from it.
    const double nejvetsi = *std::max_element(pomery.begin(), pomery.end());
    QByteArray otisk;
    platform::Image::Reduced fotka =
        NactiFotkuZmensenou(cesta, thumbnailDecodeSide(nejvetsi), &otisk);
    if (!fotka.image.isValid())
        return {};
    // The size comes from the file's dimensions and orientation tag alone; the user's turns apply
    // only to the thumbnails.
    const platform::OrientedLayout upright(fotka.image.orientationTag(), fotka.fileWidth,
                                           fotka.fileHeight);
    ListPhoto vysledek{true, upright.width(), upright.height(), {}, {}, otisk, {}};
    for (qsizetype i = 0; i < pomery.size(); ++i) {
        // The last one takes the decode itself; the others a copy of it.
        platform::Image::Reduced zdroj{i + 1 < pomery.size() ? fotka.image.copy()
                                                             : std::move(fotka.image),
                                       fotka.fileWidth, fotka.fileHeight};
        platform::Image nahled = nahledZmensene(std::move(zdroj), kThumbnailBackground, pomery[i]);
        applyRotation(nahled, otoceni);
        QImage obraz = nahled.toQImage();
        obraz.setDevicePixelRatio(pomery[i]);
        // The first ratio's thumbnail goes to nahled, the rest to dalsiNahledy in the order given.
        if (i == 0)
            vysledek.nahled = std::move(obraz);
        else
            vysledek.dalsiNahledy.append(std::move(obraz));
    }
    return vysledek;
}

} // namespace photos
