#include "journal/journal_keeper.h"

namespace journal {

Keeper::Keeper() {
    atEndOfTurn_.setSingleShot(true);
    atEndOfTurn_.setInterval(0);
    QObject::connect(&atEndOfTurn_, &QTimer::timeout, [this] { flush(); });
}

Keeper::~Keeper() {
    close();
}

void Keeper::open(std::unique_ptr<Journal> file, Snapshot state) {
    file_ = std::move(file);
    ended_ = false;
    state_ = std::move(state);
    pending_.clear();
    needsSnapshot_ = true;
}

void Keeper::restart(Snapshot state) {
    state_ = std::move(state);
    pending_.clear();
    needsSnapshot_ = true;
    if (file_ && !ended_)
        schedule();
}

void Keeper::change(const Change& c) {
    if (!apply(state_, c))
        return; // the window and its journal disagree: the next snapshot mends it
    state_.endedCleanly = false;
    if (!file_ || ended_)
        return;
    if (!needsSnapshot_)
        pending_ += encodeChange(c);
    schedule();
}

void Keeper::schedule() {
    if (holds_ == 0 && !atEndOfTurn_.isActive())
        atEndOfTurn_.start();
}

bool Keeper::flush() {
    atEndOfTurn_.stop();
    if (!file_ || ended_)
        return true;
    if (!needsSnapshot_ && pending_.isEmpty())
        return true;
    QString error;
    bool written = true;
    if (state_.isEmpty()) {
        // Nothing to send and no description due: nothing to restore either.
        file_->remove();
        needsSnapshot_ = true;
    } else if (needsSnapshot_ ||
               logBytes_ + pending_.size() > std::max(snapshotBytes_, kSmallestLog)) {
        written = writeSnapshot(&error);
    } else if (file_->append(pending_, &error)) {
        logBytes_ += pending_.size();
    } else {
        written = false;
    }
    pending_.clear();
    if (!written)
        failed(error);
    return written;
}

bool Keeper::writeSnapshot(QString* error) {
    const QByteArray snapshot = encode(state_);
    if (!file_->write(state_, error))
        return false;
    snapshotBytes_ = snapshot.size();
    logBytes_ = 0;
    needsSnapshot_ = false;
    return true;
}

// The journal on the disk is older than the work now: a later start must not
// take it for the work. It goes, and the next write is a whole snapshot.
void Keeper::failed(const QString& error) {
    file_->remove();
    needsSnapshot_ = true;
    if (onWriteFailed)
        onWriteFailed(error);
}

Keeper::Hold::Hold(Keeper& keeper) : keeper_(keeper) {
    ++keeper_.holds_;
}

Keeper::Hold::~Hold() {
    if (--keeper_.holds_ == 0 && (!keeper_.pending_.isEmpty() || keeper_.needsSnapshot_))
        keeper_.schedule();
}

void Keeper::endCleanly() {
    if (!file_ || ended_)
        return;
    atEndOfTurn_.stop();
    state_.photos.clear();
    if (state_.due.isEmpty()) {
        file_->remove();
    } else {
        // The descriptions the program still owes wait for the next start.
        state_.endedCleanly = true;
        QString error;
        if (!file_->write(state_, &error))
            failed(error);
    }
    ended_ = true;
}

void Keeper::close() {
    if (!ended_)
        flush();
    ended_ = true;
}

} // namespace journal
