#include "app/widgets/thumbnail_delegate.h"

#include <QIcon>
#include <QPainter>

namespace {
constexpr int kCell = 143;
constexpr int kThumbnail = 100;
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

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    painter->drawPixmap(picture, icon.pixmap(kThumbnail, kThumbnail));
    painter->setPen(QColor(200, 200, 200));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(picture).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter->restore();
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kCell, kCell};
}
