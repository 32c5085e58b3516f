#pragma once

#include "core/main_window_environment.h"
#include "platform/ui/seams.h"

// The frame around a request the user waits for. While it lives, the status
// line says that the program talks to the server and the main window is busy;
// when it ends, the status line shows what it showed before and the window is
// ready again. Both ends let pending events run once, so the change shows.
//
//     {
//         BusyFrame frame(window, pump);
//         transfer(...);
//     }
class BusyFrame {
public:
    BusyFrame(MainWindowEnvironment& window, platform::EventPump& pump);
    ~BusyFrame();
    BusyFrame(const BusyFrame&) = delete;
    BusyFrame& operator=(const BusyFrame&) = delete;

private:
    MainWindowEnvironment& window_;
    platform::EventPump& pump_;
};

// The hourglass cursor for as long as it lives.
class Hourglass {
public:
    explicit Hourglass(platform::Cursor& cursor) : cursor_(cursor) { cursor_.setHourglass(true); }
    ~Hourglass() { cursor_.setHourglass(false); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    platform::Cursor& cursor_;
};
