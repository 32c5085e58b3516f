#include "photos/fit.h"

#include <cmath>

namespace photos {
namespace {

// trunc((limit / side) * other) with each step rounded to long double.
int scaledSide(int limit, int side, int other) {
    const volatile long double quotient = static_cast<long double>(limit) / side;
    const volatile long double product = quotient * other;
    return static_cast<int>(std::trunc(product));
}

} // namespace

FittedSize PrizpusobRozmery(int width, int height, int maxWidth, int maxHeight) {
    FittedSize fitted{width, height, false};
    if (maxWidth < fitted.width) {
        fitted.height = scaledSide(maxWidth, fitted.width, fitted.height);
        fitted.width = maxWidth;
        fitted.changed = true;
    }
    if (maxHeight < fitted.height) {
        fitted.width = scaledSide(maxHeight, fitted.height, fitted.width);
        fitted.height = maxHeight;
        fitted.changed = true;
    }
    return fitted;
}

} // namespace photos
