#include "photos/fotka_zaznam.h"

#include "photos/rotation.h"
#include "photos/thumbnail.h"

namespace photos {

QString textRozmeru(int sirka, int vyska, int otoceni) {
    if (otoceni % 2 != 0)
        std::swap(sirka, vyska);
    return QStringLiteral("%1x%2").arg(sirka).arg(vyska);
}

int pootoc(int otoceni, int smer) {
    const int nove = otoceni + smer;
    return (nove == 4 || nove == -4) ? 0 : nove;
}

QImage nahledNaSeznam(platform::Image fotka, int otoceni) {
    VytvorNahled(fotka, kThumbnailBackground);
    applyRotation(fotka, otoceni);
    return fotka.toQImage();
}

} // namespace photos
