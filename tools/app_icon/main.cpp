// Draws the application icon and writes it as a freedesktop icon tree:
//   OUTPUT/hicolor/<N>x<N>/apps/snimora-nahravac.png  for N in 16 32 48 64 128 256
//   OUTPUT/hicolor/scalable/apps/snimora-nahravac.svg
//
//   snimora-app-icon OUTPUT_FOLDER      (the committed copy lives in data/icons)
//
// The icon is a photo card on the navy tile of the window's header, with the
// header's orange as an upload badge. The sizes up to 32 pixels get a simpler
// drawing on the pixel grid, so they stay sharp in a task bar or a menu.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

// Both ends of the tile's vertical gradient, shared by the PNG painter and the SVG writer, so both
// outputs use one set of colours.
const QColor kNavyTop(40, 96, 148);
const QColor kNavyBottom(18, 52, 84);
// kNavy fills the mountains; kAccent serves both the sun and the badge.
const QColor kNavy(31, 78, 121);
const QColor kSky(206, 224, 240);
const QColor kAccent(240, 160, 48);

// One drawing, in the coordinates of a square of `unit` pixels.
struct Geometry {
    // The side of the square that all the coordinates below are in; draw scales by size / unit, so
    // one Geometry serves several pixel sizes.
    qreal unit;
    QRectF tile;
    qreal tileRadius;
    QRectF card;
    qreal cardRadius;
    QRectF picture;
    QPolygonF mountains;
    QPointF sun;
    qreal sunRadius;
    QPointF badge;
    qreal badgeRadius;
    qreal badgeRing;     // tile-coloured ring that cuts the badge out of the card
    QPolygonF arrowHead; // stroked open polyline
    QLineF arrowShaft;
    qreal arrowWidth;
};

// The full drawing, on a 256 unit grid; scaled down for 48 pixels and up.
Geometry large() {
    // On the 256 grid the badge at (186, 186) with radius 50 plus a ring of 10 reaches 246, inside
    // the tile's edge at 248, and overlaps the card's lower right corner, which ends at (192,
    // 176).
    Geometry g;
    g.unit = 256;
    g.tile = QRectF(8, 8, 240, 240);
    g.tileRadius = 48;
    g.card = QRectF(32, 52, 160, 124);
    g.cardRadius = 12;
    g.picture = QRectF(46, 66, 132, 96);
    // The first and last mountain points lie on the picture's bottom edge (y 162) at its left and
    // right sides (x 46 and 178), so the range spans the whole picture width.
    g.mountains << QPointF(46, 162) << QPointF(90, 106) << QPointF(116, 136) << QPointF(138, 114)
                << QPointF(178, 162);
    g.sun = QPointF(150, 92);
    g.sunRadius = 13;
    g.badge = QPointF(186, 186);
    g.badgeRadius = 50;
    g.badgeRing = 10;
    g.arrowHead << QPointF(164, 184) << QPointF(186, 162) << QPointF(208, 184);
    // The shaft starts at y 166, just below the head's tip at 162, so with round caps the 15-unit
    // stroke closes the gap between them.
    g.arrowShaft = QLineF(186, 166, 186, 212);
    g.arrowWidth = 15;
    return g;
}

// Up to 32 pixels: fewer, bolder shapes on whole pixels of a 16 unit grid.
Geometry small() {
    // The tile fills the whole 16 square with no margin, unlike the 8-unit margin of the large
    // drawing; at 32 pixels this same drawing is painted at twice the scale.
    Geometry g;
    g.unit = 16;
    g.tile = QRectF(0, 0, 16, 16);
    g.tileRadius = 3;
    g.card = QRectF(1, 2, 11, 9);
    g.cardRadius = 1;
    g.picture = QRectF(2, 3, 9, 7);
    g.mountains << QPointF(2, 10) << QPointF(5, 6) << QPointF(8, 9) << QPointF(9, 8)
                << QPointF(11, 10);
    g.sun = QPointF(9, 5);
    g.sunRadius = 1;
    // Radius 4.5 plus ring 1 reaches 11.5 + 5.5 = 17, one unit past the 16 square, so the ring is
    // cut off by the image's edge and the badge sits in the corner.
    g.badge = QPointF(11.5, 11.5);
    g.badgeRadius = 4.5;
    g.badgeRing = 1;
    g.arrowHead << QPointF(9.5, 11.5) << QPointF(11.5, 9.5) << QPointF(13.5, 11.5);
    g.arrowShaft = QLineF(11.5, 10, 11.5, 14);
    g.arrowWidth = 1.2;
    return g;
}

// The gradient runs from the tile's top to its bottom in Geometry coordinates and so follows the
// painter's scale. Reusing it for the badge ring makes the ring show the same colour as the tile
// behind it at every height.
QLinearGradient tileGradient(const Geometry& g) {
    QLinearGradient gradient(g.tile.topLeft(), g.tile.bottomLeft());
    gradient.setColorAt(0, kNavyTop);
    gradient.setColorAt(1, kNavyBottom);
    return gradient;
}

// Paints back to front: tile, card, sky, sun, mountains, then the badge ring, the orange badge and
// last the white arrow strokes. The ring cuts the badge out of the card only because it comes
// after the card. unit is a qreal, so 48 / 256 scales by 0.1875, not 0.
QImage draw(const Geometry& g, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / g.unit, size / g.unit);

    p.setPen(Qt::NoPen);
    p.setBrush(tileGradient(g));
    p.drawRoundedRect(g.tile, g.tileRadius, g.tileRadius);

    p.setBrush(Qt::white);
    p.drawRoundedRect(g.card, g.cardRadius, g.cardRadius);
    p.setBrush(kSky);
    p.drawRect(g.picture);
    p.setBrush(kAccent);
    p.drawEllipse(g.sun, g.sunRadius, g.sunRadius);
    p.setBrush(kNavy);
    p.drawPolygon(g.mountains);

    p.setBrush(tileGradient(g));
    p.drawEllipse(g.badge, g.badgeRadius + g.badgeRing, g.badgeRadius + g.badgeRing);
    p.setBrush(kAccent);
    p.drawEllipse(g.badge, g.badgeRadius, g.badgeRadius);

    // NoBrush keeps the open arrow head from being filled as a triangle; the round caps and joins
    // give the arrow's ends and tip their rounded shape.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, g.arrowWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(g.arrowHead);
    p.drawLine(g.arrowShaft);
    return image;
}

// Formats each point as x,y and joins them with spaces, the form SVG points attributes take:
// "164,184 186,162 208,184".
QString points(const QPolygonF& polygon) {
    QStringList list;
    for (const QPointF& point : polygon)
        list << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    return list.join(QLatin1Char(' '));
}

// The same large drawing as vector graphics, for sizes the PNGs do not cover.
QString svg(const Geometry& g) {
    // Writes the same shapes in the same order as draw. The tile gradient is defined once and used
    // by id for both the tile and the badge ring. It uses user-space units with y1 and y2 at the
    // tile's top and bottom (8 and 248) to match tileGradient. rx alone suffices for the rounded
    // corners, since SVG takes ry from rx.
    QString text;
    QTextStream s(&text);
    auto rgb = [](const QColor& c) { return c.name(); };
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << g.unit << "\" height=\"" << g.unit
      << "\" viewBox=\"0 0 " << g.unit << ' ' << g.unit << "\">\n"
      << "  <defs>\n"
      << "    <linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
      << g.tile.top() << "\" x2=\"0\" y2=\"" << g.tile.bottom() << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << rgb(kNavyTop) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << rgb(kNavyBottom) << "\"/>\n"
      << "    </linearGradient>\n"
      << "  </defs>\n"
      << "  <rect x=\"" << g.tile.x() << "\" y=\"" << g.tile.y() << "\" width=\"" << g.tile.width()
      << "\" height=\"" << g.tile.height() << "\" rx=\"" << g.tileRadius
      << "\" fill=\"url(#tile)\"/>\n"
      << "  <rect x=\"" << g.card.x() << "\" y=\"" << g.card.y() << "\" width=\"" << g.card.width()
      << "\" height=\"" << g.card.height() << "\" rx=\"" << g.cardRadius
      << "\" fill=\"#ffffff\"/>\n"
      << "  <rect x=\"" << g.picture.x() << "\" y=\"" << g.picture.y() << "\" width=\""
      << g.picture.width() << "\" height=\"" << g.picture.height() << "\" fill=\"" << rgb(kSky)
      << "\"/>\n"
      << "  <circle cx=\"" << g.sun.x() << "\" cy=\"" << g.sun.y() << "\" r=\"" << g.sunRadius
      << "\" fill=\"" << rgb(kAccent) << "\"/>\n"
      << "  <polygon points=\"" << points(g.mountains) << "\" fill=\"" << rgb(kNavy) << "\"/>\n"
      << "  <circle cx=\"" << g.badge.x() << "\" cy=\"" << g.badge.y() << "\" r=\""
      << g.badgeRadius + g.badgeRing << "\" fill=\"url(#tile)\"/>\n"
      << "  <circle cx=\"" << g.badge.x() << "\" cy=\"" << g.badge.y() << "\" r=\"" << g.badgeRadius
      << "\" fill=\"" << rgb(kAccent) << "\"/>\n"
      << "  <g fill=\"none\" stroke=\"#ffffff\" stroke-width=\"" << g.arrowWidth
      << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
      << "    <polyline points=\"" << points(g.arrowHead) << "\"/>\n"
      << "    <line x1=\"" << g.arrowShaft.x1() << "\" y1=\"" << g.arrowShaft.y1() << "\" x2=\""
      << g.arrowShaft.x2() << "\" y2=\"" << g.arrowShaft.y2() << "\"/>\n"
      << "  </g>\n"
      << "</svg>\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication aplikace(argc, argv);
    // A missing folder argument exits with 2, a failed write with 1.
    if (argc < 2) {
        QTextStream(stderr) << "usage: snimora-app-icon OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString name = QStringLiteral("snimora-nahravac");
    bool ok = true;
    // Sizes up to 32 get small() and 48 and up get large(); the scale is size / unit, so 32 / 16 =
    // 2 and 48 / 256 = 0.1875.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        root.mkpath(folder);
        const Geometry g = size <= 32 ? small() : large();
        // ok collects every result with &=, so one failed size does not stop the rest but still
        // makes the exit code 1.
        ok &= draw(g, size).save(root.filePath(folder + QLatin1Char('/') + name + ".png"));
    }
    root.mkpath(QStringLiteral("hicolor/scalable/apps"));
    QFile file(root.filePath(QStringLiteral("hicolor/scalable/apps/") + name + ".svg"));
    // The write must report more than 0 bytes; a file that failed to open fails both steps.
    ok &= file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ok &= file.write(svg(large()).toUtf8()) > 0;
    if (!ok)
        QTextStream(stderr) << "could not write the icon into " << root.path() << Qt::endl;
    return ok ? 0 : 1;
}
