/*
 * Draws the program's artwork in code. The header pieces share a navy gradient with an accent line
 * along the bottom, the footer has its own light gradient, and button glyphs come from an icon
 * engine. Only the application icon is loaded from resource files. Each pixmap is sized in device
 * pixels for the given ratio and painted in logical pixels, so the same drawing stays sharp at any
 * scale. Glyphs are drawn on a 16 x 16 grid and scaled to the size asked for.
 */
#include "app/artwork.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace artwork {

namespace {

const QColor kNavyTop(31, 78, 121);
const QColor kNavyBottom(18, 52, 84);
const QColor kAccent(240, 160, 48);

// A pixmap of `width` x `height` logical pixels at `ratio`: a painter on it
// draws in logical pixels.
QPixmap canvas(int width, int height, qreal ratio) {
    // Sizes are rounded up: 61 pixels at ratio 1.5 is 91.5, giving 92 device pixels, so no logical
    // row is cut off.
    QPixmap pixmap(int(std::ceil(width * ratio)), int(std::ceil(height * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap headerBase(int width, qreal ratio) {
    QPixmap pixmap = canvas(width, 61, ratio);
    QPainter painter(&pixmap);
    // The gradient spans all 61 rows. Rows 58 to 60 are then covered by the 3-pixel accent line.
    QLinearGradient gradient(0, 0, 0, 61);
    gradient.setColorAt(0, kNavyTop);
    gradient.setColorAt(1, kNavyBottom);
    painter.fillRect(QRect(0, 0, width, 61), gradient);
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
        // Each blade is drawn in a frame turned about the centre by 60 degrees per index, so six
        // blades make a full turn. Save and restore undo the turn before the next blade.
        painter.rotate(blade * 60.0);
        painter.drawLine(QPointF(radius * 0.35, -radius * 0.2),
                         QPointF(radius * 0.2, -radius * 0.95));
        painter.restore();
    }
    // The centre is a filled accent dot of 0.28 of the radius, with no outline.
    painter.setBrush(kAccent);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, radius * 0.28, radius * 0.28);
}

// The glyph in its 16 x 16 design, on whatever the painter is scaled to.
void drawGlyph(QPainter& painter, char kind) {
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
            // For 'l' the whole 'r' drawing is mirrored about the grid's vertical middle: x
            // becomes 16 - x.
            painter.scale(-1, 1);
        }
        painter.setPen(QPen(QColor(100, 100, 100), 1));
        painter.setBrush(QColor(206, 224, 240));
        // The half-pixel corners put the 1-pixel outline on whole pixels at a scale of 1.
        painter.drawRect(QRectF(1.5, 7.5, 7, 7));
        painter.setPen(QPen(blue, 2, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(4, 5);
        arc.quadTo(12, 1, 13, 8);
        painter.drawPath(arc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        // The arrowhead sits at the arc's end at (13, 8) and points down to (13, 12).
        painter.drawPolygon(QPolygonF{QPointF(10, 8), QPointF(16, 8), QPointF(13, 12)});
        break;
    }
    // An unknown kind draws nothing, and the icon stays transparent.
    default:
        break;
    }
}

constexpr int kGlyphSide = 16;

// A button's glyph drawn for the size in device pixels the button asks for;
// a disabled or active button gets the style's own version of it, as any
// icon does.
class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(char kind) : kind_(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        // A 16 x 16 rect on a ratio-2 device asks for 32 x 32 pixels. Tagging them with the ratio
        // makes drawPixmap fit them back into the 16 x 16 rect.
        QPixmap pixmap = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pixmap);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Without a device to ask, the pixmap is made at ratio 1 for exactly the size given.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size is already in device pixels. The ratio is set by the caller, so it is not needed
    // here, and the state does not change the glyph.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            // A 24 x 24 request scales the 16-unit grid by 1.5 on each axis.
            painter.scale(qreal(size.width()) / kGlyphSide, qreal(size.height()) / kGlyphSide);
            drawGlyph(painter, kind_);
        }
        // The painter is closed first so the pixmap is complete. The style is used only when a
        // QApplication exists. Without one, or when the style gives a null pixmap, the plain glyph
        // is returned.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull())
                return generated;
        }
        return pixmap;
    }

    // Any size is served as asked, with no snapping to the design size.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(kGlyphSide, kGlyphSide)};
    }
    // A clone needs only the kind, since every pixmap is drawn afresh.
    QIconEngine* clone() const override { return new GlyphEngine(kind_); }

private:
    char kind_;
};

} // namespace

QIcon applicationIcon() {
    QIcon icon;
    // Each of the six sizes is added as its own PNG from the resources, and QIcon picks among them
    // by the size wanted.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/snimora-nahravac.png").arg(size),
                     QSize(size, size));
    return icon;
}

QPixmap headerLogo(qreal ratio) {
    QPixmap pixmap = headerBase(164, ratio);
    QPainter painter(&pixmap);
    drawAperture(painter, QPointF(30, 29), 17);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // The title and the tagline below it fill the 164-pixel logo to the right of the aperture.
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

QPixmap headerStrip(qreal ratio) {
    return headerBase(32, ratio);
}

QPixmap headerJoint(qreal ratio) {
    QPixmap pixmap = headerBase(18, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shade goes from transparent to faint white across the 18 pixels and covers only rows 0
    // to 57, so the accent line keeps its colour.
    QLinearGradient shade(0, 0, 18, 0);
    shade.setColorAt(0, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(255, 255, 255, 28));
    painter.fillRect(QRect(0, 0, 18, 58), shade);
    return pixmap;
}

QPixmap headerRight(qreal ratio) {
    QPixmap pixmap = headerBase(220, ratio);
    QPainter painter(&pixmap);
    // Rows 0 to 57 are lightened, and the accent line below them is left as it was.
    painter.fillRect(QRect(0, 0, 220, 58), QColor(255, 255, 255, 28));
    // Faint film-strip holes along the top edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Holes begin at x = 8, 24, … up to 216, each 8 by 6 pixels.
    for (int x = 8; x < 220; x += 16)
        painter.drawRoundedRect(QRectF(x, 6, 8, 6), 1.5, 1.5);
    return pixmap;
}

QPixmap footerBackground(qreal ratio) {
    QPixmap pixmap = canvas(32, 47, ratio);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 47);
    gradient.setColorAt(0, QColor(250, 250, 250));
    gradient.setColorAt(1, QColor(226, 229, 233));
    painter.fillRect(QRect(0, 0, 32, 47), gradient);
    // A grey line along the top row sets the footer off from what is above it.
    painter.fillRect(0, 0, 32, 1, QColor(190, 196, 204));
    return pixmap;
}

QIcon buttonGlyph(char kind) {
    // The QIcon takes ownership of the engine and frees it with the icon.
    return QIcon(new GlyphEngine(kind));
}

} // namespace artwork
