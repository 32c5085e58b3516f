/*
 * Paints a gradient with hues chosen by the seed, sixty translucent ellipses from a generator
 * seeded with the same value, then optional grain, so equal arguments give the same image.
 */
#include "tests/support/photo_like.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace testing_support {

QImage photoLike(int width, int height, int seed, int grain) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width, height);
    // Seed 1 gives hues 70 and 190; the hues repeat every 36 seeds.
    sky.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 70 + 120) % 360, 160, 120));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random{quint32(seed)};
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 200, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(width), random.bounded(height)),
                            random.bounded(width / 8) + 10, random.bounded(height / 8) + 10);
    }
    painter.end();
    if (grain <= 0)
        return image;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise spans -grain/2 up to grain - 1 - grain/2: for grain 24, from -12 to +11, with
            // the same shift applied to all three channels and then clamped to 0..255.
            const int noise = int(random.bounded(grain)) - grain / 2;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + noise, 255), qBound(0, qGreen(p) + noise, 255),
                           qBound(0, qBlue(p) + noise, 255));
        }
    }
    return image;
}

} // namespace testing_support
