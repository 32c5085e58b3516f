#pragma once

#include "core/main_window_environment.h"
#include "platform/ui/seams.h"

// The frame around a request the user waits for. While it lives, the status
// line says that the program talks to the server and the main window is busy;
// when it ends, the status line shows what it showed before and the window is
// ready again, unless it was already busy when the frame began: the request
// is then one step of longer work (a BusyState) that keeps user actions out
// until it has ended. Both ends let pending events run once, so the change
// shows.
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
    bool wasBusy_;
};

// The busy state, without the frame's status text, for as long as it lives:
// work that makes several requests in a row, or one that runs without the
// frame (the session check), so that no user action runs in between. A
// window that was busy already stays busy afterwards.
class BusyState {
public:
    explicit BusyState(MainWindowEnvironment& window) : window_(window), wasBusy_(window.isBusy()) {
        window_.lockControls();
    }
    ~BusyState() {
        if (!wasBusy_)
            window_.unlockControls();
    }
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

private:
    MainWindowEnvironment& window_;
    bool wasBusy_;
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
