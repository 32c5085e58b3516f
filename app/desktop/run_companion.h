#pragma once

#include "app/desktop/run_notice.h"
#include "platform/ui/seams.h"
#include "upload/run_observer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace platform {
class LauncherEntry;
class SleepInhibitor;
} // namespace platform

// A run as the desktop shows it, for a user who walked away: the machine
// stays awake while it goes, the taskbar button shows its progress, the
// status line the time left, and a notice says how it ended when the window
// is not the one in front. A run that stops with a message (a failure, the
// data limit) ends for the desktop the moment the message comes up, not when
// someone dismisses it: the notice is what calls the user back to it.
class RunCompanion final : public RunObserver {
public:
    // What it needs of the main window.
    class Window {
    public:
        virtual ~Window() = default;
        // One of the program's windows is the one the user works in.
        virtual bool isActive() const = 0;
        virtual QString albumName() const = 0;
        virtual std::optional<qint32> albumId() const = 0;
        // The run's part of the status line; empty takes it away.
        virtual void showRunNote(const QString& text) = 0;
    };

    struct Parts {
        platform::SleepInhibitor& inhibitor;
        platform::LauncherEntry& launcher;
        // Shows the notice; the notifications of the desktop in the program.
        std::function<void(const platform::DesktopNotice&)> notify;
        platform::Clock& clock;
    };

    RunCompanion(Parts parts, Window& window);

    void runStarted(int photos) override;
    void runProgressed(qint64 done, qint64 total) override;
    void photoSent(qint64 bytes) override;
    void runEnded(End end) override;

    // The program is about to wait for the user with this message.
    void messageComing(const platform::Message& message);

    // The album of the run the last notice told of: its button opens it.
    std::optional<qint32> noticedAlbum() const { return noticedAlbum_; }

private:
    // The run no longer goes on by itself: the machine may sleep, the
    // button shows no progress, and the user hears of it if away.
    void halt(std::optional<run_notice::Outcome> outcome, const QString& failure);
    void resume();
    void showTimeLeft();
    std::chrono::milliseconds since(const QDateTime& moment) const;

    Parts parts_;
    Window& window_;
    bool running_ = false;
    bool halted_ = false;
    int photos_ = 0;
    int sent_ = 0;
    qint64 bytes_ = 0;
    QDateTime started_;
    QDateTime lastPhoto_; // the last photo sent, or the start
    QList<std::chrono::milliseconds> photoTimes_;
    std::optional<std::chrono::seconds> timeLeftShown_;
    QString album_;
    std::optional<qint32> albumId_;
    std::optional<qint32> noticedAlbum_;
};
