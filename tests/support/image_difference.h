#pragma once

#include <QImage>

namespace testing_support {

// Mean absolute difference per channel between two pictures of one size, in
// levels (0-255); 255 when the sizes differ.
double meanAbsoluteDifference(const QImage& a, const QImage& b);

} // namespace testing_support
