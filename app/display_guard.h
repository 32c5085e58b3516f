#pragma once

// Watches the making of the application object. Without a display Qt cannot
// load its window-system plugin and aborts with a message meant for
// developers; instead the program says in a sentence that it needs a desktop
// session (or a virtual display) and ends with exit code 1.
//
// Made just before the QApplication and ended just after it: the application
// class derives from it first.
class DisplayGuard {
public:
    DisplayGuard();
    void release(); // the application object stands: Qt's messages flow as before

    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};
