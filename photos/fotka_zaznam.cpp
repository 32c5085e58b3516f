/*
 * Helpers for a photo record's size text and its quarter turns.
 */
#include "photos/fotka_zaznam.h"

#include <utility>

namespace photos {

QString textRozmeru(int sirka, int vyska, int otoceni) {
    if (otoceni % 2 != 0)
        std::swap(sirka, vyska);
    return QStringLiteral("%1x%2").arg(sirka).arg(vyska);
}

int pootoc(int otoceni, int smer) {
    const int nove = otoceni + smer;
    // Only plus or minus 4 wraps: 3 + 1 gives 0, while -3 + 1 stays -2.
    return (nove == 4 || nove == -4) ? 0 : nove;
}

} // namespace photos
