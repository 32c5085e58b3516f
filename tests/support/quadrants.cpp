/*
 * Draws a four-colour test image and checks pixel colours against expected ones.
 */
#include "tests/support/quadrants.h"

#include <QPainter>

namespace testing_support {

QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // The right and bottom parts take the remainder, so width 5 splits into 2 and 3 columns with
    // none left unpainted.
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

bool closeColour(QRgb a, const QColor& b, int tolerance) {
    // The check is strict: a difference equal to the tolerance fails.
    return qAbs(qRed(a) - b.red()) < tolerance && qAbs(qGreen(a) - b.green()) < tolerance &&
           qAbs(qBlue(a) - b.blue()) < tolerance;
}

} // namespace testing_support
