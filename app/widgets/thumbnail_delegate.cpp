#include "app/widgets/thumbnail_delegate.h"

#include <QIcon>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kCell = 143;
constexpr int kThumbnail = 100;

// The place of the thumbnail's corner on whole device pixels, so that at a
// ratio such as 1.25 its pixels land one for one on the screen's.
QPointF onDevicePixels(QPoint logical, qreal ratio) {
    return {std::round(logical.x() * ratio) / ratio, std::round(logical.y() * ratio) / ratio};
}
} // namespace

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    const QRect picture(cell.x() + (cell.width() - kThumbnail) / 2,
                        cell.y() + (cell.height() - kThumbnail) / 2, kThumbnail, kThumbnail);

    if (option.state & QStyle::State_Selected) {
        QColor highlight = option.palette.color(QPalette::Highlight);
        highlight.setAlpha(70);
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1.5));
        painter->setBrush(highlight);
        painter->drawRoundedRect(QRectF(picture).adjusted(-9, -9, 9, 9), 6, 6);
    }

    // The current photo of a list that has the keyboard focus: where the
    // arrow keys, Space and Delete act.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1.5, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(picture).adjusted(-13, -13, 13, 13), 7, 7);
    }

    // The thumbnail made for the ratio the list is drawn at, from pixels of
    // its own; one made for another (a screen that came later) is scaled
    // smoothly.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QPixmap pixmap = icon.pixmap(QSize(kThumbnail, kThumbnail), ratio);
    if (!qFuzzyCompare(pixmap.devicePixelRatio(), ratio))
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(QRectF(onDevicePixels(picture.topLeft(), ratio), QSizeF(picture.size())),
                        pixmap, QRectF(pixmap.rect()));
    painter->setPen(QColor(200, 200, 200));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(picture).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter->restore();
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kCell, kCell};
}
