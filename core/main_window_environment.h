#pragma once

#include <QString>

// The part of the main window that the subsystems may touch: the status line
// with its one saved-text slot, and the busy state that keeps user actions out
// while work lets events run. The main window implements it; tests fake it.
class MainWindowEnvironment {
public:
    virtual ~MainWindowEnvironment() = default;

    virtual QString statusText() const = 0;
    virtual void setStatusText(const QString& text) = 0;
    // One slot, not a stack: a second save overwrites the first.
    virtual void saveStatusText() = 0;
    virtual void restoreStatusText() = 0;

    // Busy state: lock = UzamkniOvladani, unlock = OdemkniOvladani.
    virtual void lockControls() = 0;
    virtual void unlockControls() = 0;
    virtual bool isReady() const = 0;
    // Locked by lockControls (not merely before the start-up has run).
    virtual bool isBusy() const = 0;
};
