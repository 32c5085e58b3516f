#include "app/widgets/anchors.h"

#include <QEvent>
#include <QWidget>

AnchorKeeper::AnchorKeeper(QWidget* parent, QSize designSize)
    : QObject(parent), parent_(parent), design_(designSize) {
    parent->installEventFilter(this);
}

void AnchorKeeper::anchor(QWidget* child, Anchors anchors) {
    entries_.append({child, child->geometry(), anchors, child->geometry(), design_});
    apply();
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && event->type() == QEvent::Resize)
        apply();
    return false;
}

namespace {

// How far the child's start moves and its length grows when the parent grows
// by grow along one axis.
std::pair<int, int> shift(Anchors anchors, Anchor low, Anchor high, int grow) {
    const bool keepLow = anchors & low;
    const bool keepHigh = anchors & high;
    if (keepLow && keepHigh)
        return {0, grow};
    if (keepHigh)
        return {grow, 0};
    return {0, 0};
}

} // namespace

QRect AnchorKeeper::forParentSize(const Entry& entry, QSize size) const {
    const auto [dx, dw] =
        shift(entry.anchors, AnchorLeft, AnchorRight, size.width() - design_.width());
    const auto [dy, dh] =
        shift(entry.anchors, AnchorTop, AnchorBottom, size.height() - design_.height());
    const QRect& r = entry.designRect;
    return {r.x() + dx, r.y() + dy, std::max(0, r.width() + dw), std::max(0, r.height() + dh)};
}

QRect AnchorKeeper::forDesignSize(const Entry& entry, const QRect& rect, QSize size) const {
    const auto [dx, dw] =
        shift(entry.anchors, AnchorLeft, AnchorRight, size.width() - design_.width());
    const auto [dy, dh] =
        shift(entry.anchors, AnchorTop, AnchorBottom, size.height() - design_.height());
    return {rect.x() - dx, rect.y() - dy, rect.width() - dw, rect.height() - dh};
}

void AnchorKeeper::apply() {
    const QSize size = parent_->size();
    for (Entry& entry : entries_) {
        if (!entry.widget)
            continue;
        // Moved or resized in code since the keeper placed it: the new place
        // belongs to the parent's size the keeper last placed it for (a hidden
        // parent learns of its new size only when it shows).
        if (entry.widget->geometry() != entry.placed)
            entry.designRect = forDesignSize(entry, entry.widget->geometry(), entry.placedFor);
        entry.widget->setGeometry(forParentSize(entry, size));
        entry.placed = entry.widget->geometry();
        entry.placedFor = size;
    }
}
