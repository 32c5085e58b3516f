#include "app/widgets/ratio_picture.h"

#include <QEvent>
#include <QLabel>

namespace {

// Looks before each paint: every change of ratio repaints the window, and
// this way no kind of change (screen, scale, a grab into a pixmap of another
// ratio) is missed.
class RatioWatch final : public QObject {
public:
    RatioWatch(QLabel* label, std::function<QPixmap(qreal)> draw)
        : QObject(label), label_(label), draw_(std::move(draw)) {}

    void refresh() {
        const qreal ratio = label_->devicePixelRatioF();
        if (label_->pixmap().isNull() || !qFuzzyCompare(label_->pixmap().devicePixelRatio(), ratio))
            label_->setPixmap(draw_(ratio));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint)
            refresh();
        return false;
    }

private:
    QLabel* label_;
    std::function<QPixmap(qreal)> draw_;
};

} // namespace

void showAtScreenRatio(QLabel* label, std::function<QPixmap(qreal ratio)> draw) {
    auto* watch = new RatioWatch(label, std::move(draw));
    watch->refresh();
    label->installEventFilter(watch);
}
