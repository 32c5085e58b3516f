#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

class QWidget;

// A photo's thumbnail as the list keeps it: one pixmap for each device pixel
// ratio it was made for (the ratio set on each), all the same 100 x 100
// logical picture, each from pixels of its own.
class ThumbnailPixmaps {
public:
    ThumbnailPixmaps() = default;
    // The thumbnails a ListPhoto brings, in any order.
    ThumbnailPixmaps(const QImage& first, const QList<QImage>& more);

    // The pixmap to draw at `ratio`: the one made for it; else the one of the
    // nearest higher ratio, else of the highest (to be scaled to fit).
    QPixmap forRatio(qreal ratio) const;
    // All of them as the list item's icon: QIcon::pixmap(size, ratio) gives
    // the one made for that ratio as it is, any other scaled down smoothly.
    QIcon icon() const;
    // The same with `change` made on each pixmap, in its own device pixels
    // (a painter on it draws at its ratio).
    template <typename Change> ThumbnailPixmaps mapped(Change change) const {
        ThumbnailPixmaps changed;
        for (const QPixmap& pixmap : pixmaps_)
            changed.pixmaps_.append(change(pixmap));
        return changed;
    }

private:
    QList<QPixmap> pixmaps_; // lowest ratio first
};

// The device pixel ratios thumbnails are made for: that of every screen there
// is and the window's own, each once, lowest first. A window that moves
// between the screens then finds a thumbnail made for each.
QList<double> screenPixelRatios(const QWidget* window);
