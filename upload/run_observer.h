#pragma once

#include <QtGlobal>

// Those who follow a run from outside the window: the desktop keeps the
// machine awake, shows the progress on the taskbar and the time left, and
// says when the run is over. The run tells them where it stands; they change
// nothing of it.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // A run of this many photos begins.
    virtual void runStarted(int photos) = 0;
    // The whole run's progress: done of total (the run's bar).
    virtual void runProgressed(qint64 done, qint64 total) = 0;
    // The service holds one more photo of the run (its upload was
    // confirmed); `bytes` went out for it.
    virtual void photoSent(qint64 bytes) = 0;
    enum class End {
        Complete,  // every photo sent
        Cancelled, // "Zrušit", or the program is ending
        Stopped,   // a failure or the data limit stopped it
    };
    virtual void runEnded(End end) = 0;
};
