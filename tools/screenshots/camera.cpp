/*
 * Takes window pictures for the screenshot tour and keeps one log line per call. The three public
 * entry points differ only in subfolder and banner, and each goes through take. take shows and
 * raises the window, lets events run for 300 ms and grabs the screen around its frame. It then
 * drops pictures that look blank and saves the rest as PNG. writeFailed_ stays set once any save
 * fails.
 */
#include "tools/screenshots/camera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace {

// Runs events in 10 ms steps until the time is up, so show, raise and paint requests reach the
// display before the grab.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// A window with nothing drawn on it yet shows a handful of colours at most;
// any text or picture brings dozens of shades.
bool looksBlank(const QImage& image) {
    // Samples every second pixel in both directions and stops adding at 16 colours; a 100 x 100
    // image gives 2500 samples at most.
    QHash<QRgb, int> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (colours.size() < 16)
                colours.insert(image.pixel(x, y), 0);
    return colours.size() < 16;
}

void drawStagedBanner(QImage& image) {
    QPainter painter(&image);
    // A 22-pixel band across the bottom in mostly opaque red (alpha 220), painted into the picture
    // itself.
    const QRect band(0, image.height() - 22, image.width(), 22);
    painter.fillRect(band, QColor(200, 40, 40, 220));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter,
                     QStringLiteral("STAGED: filled in by hand, not reached in a real run yet"));
}

} // namespace

// mkpath(".") creates the output folder itself when it does not exist yet.
Camera::Camera(const QDir& folder, int margin) : folder_(folder), margin_(margin) {
    folder_.mkpath(QStringLiteral("."));
}

bool Camera::real(QWidget* window, const QString& name) {
    return take(window, QString(), name, false);
}

bool Camera::staged(QWidget* window, const QString& name) {
    return take(window, QStringLiteral("staged"), name, true);
}

bool Camera::unexpected(QWidget* window, const QString& name) {
    return take(window, QStringLiteral("unexpected"), name, false);
}

bool Camera::take(QWidget* window, const QString& subfolder, const QString& name, bool banner) {
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    settle(300);
    // What the display shows, not what Qt would paint: the real window.
    const QRect frame = window->frameGeometry()
                            .adjusted(-margin_, -margin_, margin_, margin_)
                            .intersected(window->screen()->geometry());
    // The frame plus margin is clipped to the screen, so a window at 0,0 with margin 24 keeps only
    // its right and lower margins. Window id 0 reads from the whole screen at that rectangle,
    // which includes the frame's decoration.
    QImage picture = window->screen()
                         ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                         .toImage();
    if (picture.isNull()) // a platform without a screen to read (offscreen)
        picture = window->grab().toImage();
    const QString label = (subfolder.isEmpty() ? QString() : subfolder + QLatin1Char('/')) + name;
    // A blank picture is logged and not written, and it leaves writeFailed_ unset.
    if (looksBlank(picture)) {
        log_
            << QStringLiteral("left out   %1 (blank: the window has nothing on it yet)").arg(label);
        return false;
    }
    if (banner)
        drawStagedBanner(picture);
    // mkpath creates the staged or unexpected subfolder on first use.
    QDir target(folder_.filePath(subfolder));
    target.mkpath(QStringLiteral("."));
    const QString path = target.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path)) {
        writeFailed_ = true;
        log_ << QStringLiteral("FAILED     %1 (could not write %2)").arg(label, path);
        return false;
    }
    // The prefix is padded to 10 characters plus a space, so every label starts at the same column
    // as in the "left out" and "FAILED" lines.
    log_ << QStringLiteral("%1 %2").arg(
        subfolder.isEmpty() ? QStringLiteral("real      ") : subfolder.leftJustified(10), label);
    return true;
}
