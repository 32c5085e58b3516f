#pragma once

#include <QColor>
#include <QImage>

namespace testing_support {

// A picture whose four quadrants differ (red, green / blue, yellow), so that a
// turn shows in any corner.
QImage quadrants(int width, int height);

// Every channel of a within `tolerance` of b: lossy formats shift colours a little.
bool closeColour(QRgb a, const QColor& b, int tolerance = 40);

} // namespace testing_support
