#pragma once

#include "journal/journal.h"
#include "journal/journal_change.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace journal {

// Keeps the journal of the work under way as it changes. It is told each
// change (journal_change.h) and keeps the state they make; on the disk it
// writes a snapshot of the whole and then only the changes, one line each,
// until they outgrow the snapshot, when a new snapshot takes the place of
// both. So any number of photos costs a journal written in proportion to
// them, never their square. The changes made in one turn of the event loop
// go out in one write at its end (or at the end of the outermost Hold);
// `flush` writes at once, for what must be on the disk before a request
// relies on it. Every write is flushed to the disk.
//
// A write that fails leaves no older journal behind for a later start to take
// as current: the journal is removed, and written whole again at the next
// change. Without a journal file (none was opened, or another program holds
// the folder) it only keeps the state.
class Keeper {
public:
    Keeper();
    // Writes what is pending, as a window that goes would.
    ~Keeper();
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    // From now on the work is kept in `file` (claimed by this program),
    // beginning with `state`, written whole at the next write.
    void open(std::unique_ptr<Journal> file, Snapshot state);
    // The work begins anew from `state` (what a restore put back), written
    // whole at the end of this turn.
    void restart(Snapshot state);
    bool isOpen() const { return file_ != nullptr; }
    // The file, while one is kept (tests stop the program while it writes).
    Journal* file() const { return file_.get(); }

    const Snapshot& state() const { return state_; }

    // A change the window made; written at the end of this turn of the event loop.
    void change(const Change& change);
    // Writes what is pending and returns once it is on the disk. False when it
    // could not be written (onWriteFailed has been told).
    bool flush();

    // Holds the writes back while it lives: a batch of changes written once.
    class Hold {
    public:
        explicit Hold(Keeper& keeper);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Keeper& keeper_;
    };

    // The clean end: nothing is left to restore, except the descriptions still
    // due, which stay for the next start. Nothing is written after it.
    void endCleanly();
    // The window goes without a clean end: what is pending is written, and
    // nothing after it.
    void close();

    // Told the system's error text each time a write fails.
    std::function<void(const QString& error)> onWriteFailed;

    // Changes are written on their own only until they are this large; past
    // the snapshot's size too, a new snapshot replaces both.
    static constexpr qint64 kSmallestLog = 64 * 1024;

private:
    void schedule();
    bool writeSnapshot(QString* error);
    void failed(const QString& error);

    Snapshot state_;
    std::unique_ptr<Journal> file_;
    QByteArray pending_;        // changes not yet on the disk, whole lines
    bool needsSnapshot_ = true; // the next write is a whole snapshot
    qint64 snapshotBytes_ = 0;  // of the snapshot on the disk
    qint64 logBytes_ = 0;       // of the changes after it
    int holds_ = 0;
    bool ended_ = false;
    QTimer atEndOfTurn_;
};

} // namespace journal
