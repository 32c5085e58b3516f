#include "app/widgets/thumbnail_pixmaps.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace {

// Ratios that differ by less than this are one (a screen's 1.25 may come as 1.2499…).
constexpr double kSameRatio = 0.01;

bool sameRatio(double a, double b) {
    return std::abs(a - b) < kSameRatio;
}

// The pixmaps behind a thumbnail's icon. At a ratio it was made for, the
// pixmap is returned untouched; QIcon's own engine would pick by size and
// stretch a 1x pixmap at 1.25.
class ThumbnailIconEngine final : public QIconEngine {
public:
    explicit ThumbnailIconEngine(ThumbnailPixmaps pixmaps) : pixmaps_(std::move(pixmaps)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QPixmap pixmap = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(rect, pixmap);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels. As QIcon's own engine does, a larger
    // pixmap is scaled down to fit, a smaller one left as it is.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QPixmap pixmap = pixmaps_.forRatio(scale);
        if (pixmap.isNull())
            return pixmap;
        if (pixmap.width() > size.width() || pixmap.height() > size.height()) {
            pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(scale);
        }
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull())
                pixmap = generated;
        }
        return pixmap;
    }

    QIconEngine* clone() const override { return new ThumbnailIconEngine(pixmaps_); }

private:
    ThumbnailPixmaps pixmaps_;
};

} // namespace

ThumbnailPixmaps::ThumbnailPixmaps(const QImage& first, const QList<QImage>& more) {
    for (const QImage& image : QList<QImage>{first} + more)
        if (!image.isNull())
            pixmaps_.append(QPixmap::fromImage(image));
    std::sort(pixmaps_.begin(), pixmaps_.end(), [](const QPixmap& a, const QPixmap& b) {
        return a.devicePixelRatio() < b.devicePixelRatio();
    });
}

QPixmap ThumbnailPixmaps::forRatio(qreal ratio) const {
    for (const QPixmap& pixmap : pixmaps_)
        if (sameRatio(pixmap.devicePixelRatio(), ratio) || pixmap.devicePixelRatio() > ratio)
            return pixmap;
    return pixmaps_.isEmpty() ? QPixmap() : pixmaps_.last();
}

QIcon ThumbnailPixmaps::icon() const {
    return pixmaps_.isEmpty() ? QIcon() : QIcon(new ThumbnailIconEngine(*this));
}

QList<double> screenPixelRatios(const QWidget* window) {
    QList<double> ratios;
    const auto add = [&ratios](double ratio) {
        if (std::none_of(ratios.begin(), ratios.end(),
                         [ratio](double known) { return sameRatio(known, ratio); }))
            ratios.append(ratio);
    };
    for (const QScreen* screen : QGuiApplication::screens())
        add(screen->devicePixelRatio());
    if (window)
        add(window->devicePixelRatioF());
    if (ratios.isEmpty())
        ratios.append(1.0);
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}
