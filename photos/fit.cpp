/*
 * Fits a size into a box in two passes, each pass scaling the other side with
 * truncatedExtendedScale.
 */
#include "photos/fit.h"

#include "photos/extended_arithmetic.h"

namespace photos {

FittedSize PrizpusobRozmery(int width, int height, int maxWidth, int maxHeight) {
    FittedSize fitted{width, height, false};
    if (maxWidth < fitted.width) {
        fitted.height = truncatedExtendedScale(maxWidth, fitted.width, fitted.height);
        fitted.width = maxWidth;
        fitted.changed = true;
    }
    // This tests the height the first pass left: 400x800 in 300x300 becomes 300x600 first, then
    // 150x300.
    if (maxHeight < fitted.height) {
        fitted.width = truncatedExtendedScale(maxHeight, fitted.height, fitted.width);
        fitted.height = maxHeight;
        fitted.changed = true;
    }
    return fitted;
}

} // namespace photos
