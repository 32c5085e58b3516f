/*
 * Follows one upload run for the desktop. runStarted resets the counters and takes the sleep lock;
 * runProgressed and photoSent feed the taskbar progress and the time-left note; runEnded or a
 * coming message halts the run. halt is the one place that releases the lock, clears the button
 * and note, and sends a notice when the window is not active. resume takes the lock again if
 * progress comes after a message. Calls outside a run do nothing, because running_ is false.
 */
#include "app/desktop/run_companion.h"

#include "platform/desktop_bus/launcher_entry.h"
#include "platform/desktop_bus/sleep_inhibitor.h"
#include "upload/time_left.h"
#include "upload/upload_texts.h"

RunCompanion::RunCompanion(Parts parts, Window& window)
    : parts_(std::move(parts)), window_(window) {}

void RunCompanion::runStarted(int photos) {
    running_ = true;
    halted_ = false;
    photos_ = photos;
    sent_ = 0;
    bytes_ = 0;
    // Both come from one clock read, so the first photo's time is measured from the start of the
    // run.
    started_ = lastPhoto_ = parts_.clock.now();
    photoTimes_.clear();
    timeLeftShown_.reset();
    // Read now: the describe step may be emptied before the run's notice goes.
    album_ = window_.albumName();
    albumId_ = window_.albumId();
    parts_.inhibitor.hold();
    window_.showRunNote(QString());
}

void RunCompanion::runProgressed(qint64 done, qint64 total) {
    if (!running_)
        return;
    // A message that did not stop the run (it went on once dismissed).
    if (halted_)
        resume();
    parts_.launcher.showProgress(done, total);
    showTimeLeft();
}

void RunCompanion::photoSent(qint64 bytes) {
    if (!running_)
        return;
    ++sent_;
    bytes_ += bytes;
    const QDateTime now = parts_.clock.now();
    // Each entry is the gap since the previous photo, or since the start, which is what
    // time_left::estimate reads.
    photoTimes_.append(std::chrono::milliseconds(lastPhoto_.msecsTo(now)));
    lastPhoto_ = now;
    showTimeLeft();
}

void RunCompanion::runEnded(End end) {
    if (!running_)
        return;
    // A run already halted by a message has had its notice; ending it only clears running_.
    if (!halted_) {
        switch (end) {
        case End::Complete:
            halt(run_notice::Outcome::Complete, QString());
            break;
        // The user pressed "Zrušit", or the program is ending: nobody to call back.
        case End::Cancelled:
            halt(std::nullopt, QString());
            break;
        // Stopped without a message of its own (figures that could not be read).
        case End::Stopped:
            halt(run_notice::Outcome::Failed, QString());
            break;
        }
    }
    running_ = false;
}

void RunCompanion::messageComing(const platform::Message& message) {
    if (!running_ || halted_)
        return;
    // The data limit is recognised by its exact message text; any other text counts as a failure
    // and goes into the notice.
    halt(message.text == upload_texts::kLimitPrekrocen ? run_notice::Outcome::DataLimit
                                                       : run_notice::Outcome::Failed,
         message.text);
}

void RunCompanion::halt(std::optional<run_notice::Outcome> outcome, const QString& failure) {
    halted_ = true;
    parts_.inhibitor.release();
    parts_.launcher.clear();
    window_.showRunNote(QString());
    timeLeftShown_.reset();
    // A cancelled run, or one the user is watching, gets no notice, and noticedAlbum_ keeps its
    // previous value.
    if (!outcome || window_.isActive())
        return;
    // The notice's button gets an album only if at least one photo got through.
    noticedAlbum_ = sent_ > 0 ? albumId_ : std::nullopt;
    parts_.notify(
        run_notice::notice({*outcome, sent_, photos_, bytes_, since(started_), album_, failure}));
}

void RunCompanion::resume() {
    halted_ = false;
    parts_.inhibitor.hold();
}

void RunCompanion::showTimeLeft() {
    // No estimate is made until enough photos are timed, and none once all are sent.
    if (sent_ < time_left::kPhotosMeasuredFirst || sent_ >= photos_)
        return;
    const std::chrono::seconds estimate =
        time_left::estimate(photoTimes_, photos_ - sent_, since(lastPhoto_));
    const std::chrono::seconds shown = time_left::steady(timeLeftShown_, estimate);
    // The note is rewritten only when the steadied value changes.
    if (timeLeftShown_ == shown)
        return;
    timeLeftShown_ = shown;
    window_.showRunNote(time_left::text(shown));
}

std::chrono::milliseconds RunCompanion::since(const QDateTime& moment) const {
    return std::chrono::milliseconds(moment.msecsTo(parts_.clock.now()));
}
