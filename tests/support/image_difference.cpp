/*
 * Converts both images to RGB32, so alpha is ignored, then averages the absolute differences per
 * channel.
 */
#include "tests/support/image_difference.h"

#include <cstdlib>

namespace testing_support {

double meanAbsoluteDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Empty images return 255 too, which keeps the division below off zero.
    if (x.size() != y.size() || x.isNull())
        return 255.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    // Two 2×1 images differing by 30 in one red value give 30 / 6 = 5.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace testing_support
