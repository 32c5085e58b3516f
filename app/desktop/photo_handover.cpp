#include "app/desktop/photo_handover.h"

namespace {

// Often enough that photos join the list the moment the user is back on
// the choose step; the look itself is a few flags.
constexpr int kLookIntervalMs = 250;

} // namespace

QString waitingPhotosNote(int count) {
    if (count == 1)
        return QStringLiteral("1 fotka čeká na přidání do seznamu.");
    if (count >= 2 && count <= 4)
        return QStringLiteral("%1 fotky čekají na přidání do seznamu.").arg(count);
    return QStringLiteral("%1 fotek čeká na přidání do seznamu.").arg(count);
}

PhotoHandover::PhotoHandover(ShowError ukazChybu, QObject* parent) : QObject(parent) {
    look_.setInterval(kLookIntervalMs);
    pripojObsluhu(
        &look_, &QTimer::timeout, this, [this] { look(); }, std::move(ukazChybu));
}

void PhotoHandover::attach(Window& window) {
    window_ = &window;
    if (!waiting_.isEmpty()) {
        showWaiting();
        look();
        look_.start();
    }
}

void PhotoHandover::receive(const QStringList& photos) {
    if (photos.isEmpty())
        return;
    waiting_ += photos;
    if (!window_)
        return;
    showWaiting();
    look();
    look_.start();
}

void PhotoHandover::look() {
    if (!window_ || waiting_.isEmpty() || !window_->canTakePhotos())
        return;
    // Added from an event of their own, never inside the one that saw the
    // window ready (a timer's, or the bus call's).
    window_->later([this] { deliver(); });
}

void PhotoHandover::deliver() {
    if (waiting_.isEmpty() || !window_->canTakePhotos())
        return;
    look_.stop();
    const QStringList photos = std::exchange(waiting_, {});
    window_->showWaitingNote(QString());
    window_->addPhotos(photos);
}

void PhotoHandover::showWaiting() {
    window_->showWaitingNote(waitingPhotosNote(waiting()));
}
