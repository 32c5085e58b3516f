#include "app/widgets/anchors.h"

#include <QEvent>
#include <QWidget>

AnchorKeeper::AnchorKeeper(QWidget* parent, QSize designSize)
    : QObject(parent), parent_(parent), design_(designSize) {
    parent->installEventFilter(this);
}

void AnchorKeeper::anchor(QWidget* child, Anchors anchors) {
    entries_.append({child, child->geometry(), anchors});
    apply();
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && event->type() == QEvent::Resize)
        apply();
    return false;
}

static void stretchOrMove(int& start, int& length, Anchors anchors, Anchor low, Anchor high,
                          int grow) {
    const bool keepLow = anchors & low;
    const bool keepHigh = anchors & high;
    if (keepLow && keepHigh)
        length += grow;
    else if (keepHigh)
        start += grow;
}

void AnchorKeeper::apply() {
    const int dx = parent_->width() - design_.width();
    const int dy = parent_->height() - design_.height();
    for (const Entry& entry : entries_) {
        if (!entry.widget)
            continue;
        QRect r = entry.designRect;
        int x = r.x(), w = r.width(), y = r.y(), h = r.height();
        stretchOrMove(x, w, entry.anchors, AnchorLeft, AnchorRight, dx);
        stretchOrMove(y, h, entry.anchors, AnchorTop, AnchorBottom, dy);
        entry.widget->setGeometry(x, y, std::max(0, w), std::max(0, h));
    }
}
