#pragma once

#include <QStyledItemDelegate>

// Paints a photo list item as its 100 x 100 thumbnail in the middle of its
// cell, with a thin frame, and a soft highlight when it is selected.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
