#include "app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace artwork {

namespace {

const QColor kNavyTop(31, 78, 121);
const QColor kNavyBottom(18, 52, 84);
const QColor kAccent(240, 160, 48);

QPixmap headerBase(int width) {
    QPixmap pixmap(width, 61);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 61);
    gradient.setColorAt(0, kNavyTop);
    gradient.setColorAt(1, kNavyBottom);
    painter.fillRect(pixmap.rect(), gradient);
    painter.fillRect(0, 58, width, 3, kAccent);
    return pixmap;
}

// A camera aperture: a ring with six blades.
void drawAperture(QPainter& painter, QPointF centre, qreal radius) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.6));
    for (int blade = 0; blade < 6; ++blade) {
        painter.save();
        painter.translate(centre);
        painter.rotate(blade * 60.0);
        painter.drawLine(QPointF(radius * 0.35, -radius * 0.2),
                         QPointF(radius * 0.2, -radius * 0.95));
        painter.restore();
    }
    painter.setBrush(kAccent);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, radius * 0.28, radius * 0.28);
}

} // namespace

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/snimora-nahravac.png").arg(size),
                     QSize(size, size));
    return icon;
}

QPixmap headerLogo() {
    QPixmap pixmap = headerBase(164);
    QPainter painter(&pixmap);
    drawAperture(painter, QPointF(30, 29), 17);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(54, 8, 108, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Snimora"));
    QFont tagline(QStringLiteral("Liberation Sans"));
    tagline.setPixelSize(11);
    painter.setFont(tagline);
    painter.setPen(QColor(200, 218, 235));
    painter.drawText(QRect(56, 36, 106, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("nahrávač fotek"));
    return pixmap;
}

QPixmap headerStrip() {
    return headerBase(32);
}

QPixmap headerJoint() {
    QPixmap pixmap = headerBase(18);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 18, 0);
    shade.setColorAt(0, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(255, 255, 255, 28));
    painter.fillRect(QRect(0, 0, 18, 58), shade);
    return pixmap;
}

QPixmap headerRight() {
    QPixmap pixmap = headerBase(220);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 220, 58), QColor(255, 255, 255, 28));
    // Faint film-strip holes along the top edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    for (int x = 8; x < 220; x += 16)
        painter.drawRoundedRect(QRectF(x, 6, 8, 6), 1.5, 1.5);
    return pixmap;
}

QPixmap footerBackground() {
    QPixmap pixmap(32, 47);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 47);
    gradient.setColorAt(0, QColor(250, 250, 250));
    gradient.setColorAt(1, QColor(226, 229, 233));
    painter.fillRect(pixmap.rect(), gradient);
    painter.fillRect(0, 0, 32, 1, QColor(190, 196, 204));
    return pixmap;
}

QPixmap buttonGlyph(char kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green(46, 139, 87), red(200, 55, 45), blue(31, 78, 121);
    switch (kind) {
    case '+':
        painter.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(8, 3, 8, 13);
        painter.drawLine(3, 8, 13, 8);
        break;
    case '-':
        painter.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(3, 8, 13, 8);
        break;
    case 'l':
    case 'r': {
        // A photo with an arrow that comes over its top and points down past
        // its side: the side the arrow ends on is the way the photo turns.
        if (kind == 'l') {
            painter.translate(16, 0);
            painter.scale(-1, 1);
        }
        painter.setPen(QPen(QColor(100, 100, 100), 1));
        painter.setBrush(QColor(206, 224, 240));
        painter.drawRect(QRectF(1.5, 7.5, 7, 7));
        painter.setPen(QPen(blue, 2, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(4, 5);
        arc.quadTo(12, 1, 13, 8);
        painter.drawPath(arc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawPolygon(QPolygonF{QPointF(10, 8), QPointF(16, 8), QPointF(13, 12)});
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace artwork
