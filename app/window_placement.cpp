/*
 * Turns a window placement into its settings text and back, and fits a stored place onto the
 * screens there are now. placementText writes the four figures of the rectangle and a trailing max
 * marker when maximized; readPlacement accepts only that shape, and only figures that parse, lie
 * within kNejvic and give a positive size. naObrazovce first grows the place to the minimum, then
 * picks a screen for it, and finally shrinks and shifts it onto that screen.
 */
#include "app/window_placement.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kMaximalizovane = QStringLiteral("max");
// Far beyond any desktop: a larger figure is no place the program wrote.
constexpr int kNejvic = 1 << 20;

qint64 plochaPrekryvu(const QRect& a, const QRect& b) {
    const QRect prekryv = a.intersected(b);
    return prekryv.isEmpty() ? 0 : qint64(prekryv.width()) * prekryv.height();
}

int doMezi(int hodnota, int od, int po) {
    return std::max(od, std::min(hodnota, po));
}

} // namespace

QString placementText(const WindowPlacement& okno) {
    QString text = QStringLiteral("%1,%2,%3,%4")
                       .arg(okno.misto.x())
                       .arg(okno.misto.y())
                       .arg(okno.misto.width())
                       .arg(okno.misto.height());
    if (okno.maximalizovane)
        text += QLatin1Char(',') + kMaximalizovane;
    return text;
}

std::optional<WindowPlacement> readPlacement(const QString& hodnota) {
    const QStringList casti = hodnota.split(QLatin1Char(','));
    // Four parts, or five with the fifth exactly the max marker; "1,2,3" or "1,2,3,4,min" give
    // nothing.
    if (casti.size() != 4 && !(casti.size() == 5 && casti[4] == kMaximalizovane))
        return std::nullopt;
    int cisla[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        cisla[i] = casti[i].toInt(&ok);
        // toInt fails on an empty or non-numeric part; with every figure within 2^20, sums such as
        // x + width stay well inside int.
        if (!ok || std::abs(cisla[i]) > kNejvic)
            return std::nullopt;
    }
    if (cisla[2] <= 0 || cisla[3] <= 0)
        return std::nullopt;
    return WindowPlacement{QRect(cisla[0], cisla[1], cisla[2], cisla[3]), casti.size() == 5};
}

QRect naObrazovce(QRect misto, const QList<QRect>& plochy, QSize minimum) {
    misto.setSize(misto.size().expandedTo(minimum));
    if (plochy.isEmpty())
        return misto;

    const QRect* plocha = nullptr;
    for (const QRect& p : plochy) {
        if (p.contains(misto.center())) {
            plocha = &p;
            break;
        }
    }
    if (!plocha) {
        plocha = &plochy.first();
        for (const QRect& p : plochy) {
            // Strict comparison: on a tie the earlier screen stays, so a place that overlaps no
            // screen at all lands on the first.
            if (plochaPrekryvu(p, misto) > plochaPrekryvu(*plocha, misto))
                plocha = &p;
        }
    }

    // Expanded again after bounding, so on a screen smaller than the minimum the minimum wins. The
    // place then sticks out, and doMezi with po below od returns od, pinning the left or top edge
    // to the screen's. Example: screen 0,0 1920x1080, place at x 1500 with width 1000: left
    // becomes doMezi(1500, 0, 920) = 920.
    misto.setSize(misto.size().boundedTo(plocha->size()).expandedTo(minimum));
    misto.moveLeft(
        doMezi(misto.x(), plocha->left(), plocha->x() + plocha->width() - misto.width()));
    misto.moveTop(
        doMezi(misto.y(), plocha->top(), plocha->y() + plocha->height() - misto.height()));
    return misto;
}
