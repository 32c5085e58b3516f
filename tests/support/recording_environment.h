#pragma once

#include "core/main_window_environment.h"

#include <QString>
#include <QStringList>

namespace testing_support {

// The main window as the subsystems see it (status line, busy state),
// recording each step in `events`: "status: <text>", "save", "restore",
// "lock", "unlock". Given a list, it records there, so that a test can read
// one order of what several fakes were told.
class RecordingEnvironment final : public MainWindowEnvironment {
    QStringList own_; // the log when the test gives none

public:
    RecordingEnvironment() : events(own_) {}
    explicit RecordingEnvironment(QStringList& log) : events(log) {}
    RecordingEnvironment(const RecordingEnvironment&) = delete;
    RecordingEnvironment& operator=(const RecordingEnvironment&) = delete;

    QString statusText() const override { return status; }
    void setStatusText(const QString& text) override;
    void saveStatusText() override;
    void restoreStatusText() override;
    void lockControls() override;
    void unlockControls() override;
    bool isReady() const override { return !busy; }
    bool isBusy() const override { return busy; }

    QString status;
    QString savedStatus;
    bool busy = false;
    QStringList& events;
};

} // namespace testing_support
