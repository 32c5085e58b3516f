/*
 * Stands in for the main window in tests. The status text, a single saved copy and the busy flag
 * live in public fields. Every status change, save, restore, lock and unlock appends a line to
 * events, so a test can compare the exact order of calls. isReady and isBusy both read busy.
 */
#pragma once

#include "core/main_window_environment.h"

#include <QStringList>

// The main window as the request code sees it, recording each step.
class RecordingWindow final : public MainWindowEnvironment {
public:
    QString statusText() const override { return status; }
    void setStatusText(const QString& text) override {
        status = text;
        events.append(QStringLiteral("status: ") + text);
    }
    // Only one saved copy is kept, so a second save overwrites the first.
    void saveStatusText() override {
        savedStatus = status;
        events.append(QStringLiteral("save"));
    }
    void restoreStatusText() override {
        status = savedStatus;
        events.append(QStringLiteral("restore"));
    }
    void lockControls() override {
        busy = true;
        events.append(QStringLiteral("lock"));
    }
    void unlockControls() override {
        busy = false;
        events.append(QStringLiteral("unlock"));
    }
    bool isReady() const override { return !busy; }
    bool isBusy() const override { return busy; }

    QString status;
    QString savedStatus;
    bool busy = false;
    QStringList events;
};
