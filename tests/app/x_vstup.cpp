/*
 * Sends synthetic keyboard and mouse input to the X server through XTest, over one display
 * connection opened in the constructor and closed in the destructor. Each method turns key symbols
 * into key codes on that connection, fakes the press and release events in order, and ends with
 * XSync, so the server has the events before the call returns.
 */
#include "tests/app/x_vstup.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <thread>

namespace {
Display* d(void* displej) {
    return static_cast<Display*>(displej);
}
} // namespace

// XOpenDisplay(nullptr) takes the display from DISPLAY; if it fails the pointer stays null and
// ok() reports false, so callers check ok() before sending input.
XVstup::XVstup() : displej_(XOpenDisplay(nullptr)) {}

XVstup::~XVstup() {
    if (displej_)
        XCloseDisplay(d(displej_));
}

void XVstup::klavesa(unsigned long klavesa, unsigned long modifikator) {
    Display* x = d(displej_);
    const KeyCode mod = modifikator ? XKeysymToKeycode(x, modifikator) : 0;
    const KeyCode kod = XKeysymToKeycode(x, klavesa);
    if (mod)
        XTestFakeKeyEvent(x, mod, True, CurrentTime);
    XTestFakeKeyEvent(x, kod, True, CurrentTime);
    XTestFakeKeyEvent(x, kod, False, CurrentTime);
    if (mod)
        XTestFakeKeyEvent(x, mod, False, CurrentTime);
    XSync(x, False);
}

void XVstup::drz(unsigned long klavesa, int milisekund) {
    Display* x = d(displej_);
    const KeyCode kod = XKeysymToKeycode(x, klavesa);
    XTestFakeKeyEvent(x, kod, True, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(milisekund));
    XTestFakeKeyEvent(x, kod, False, CurrentTime);
    XSync(x, False);
}

void XVstup::klik(const QPoint& naObrazovce) {
    Display* x = d(displej_);
    XTestFakeMotionEvent(x, -1, naObrazovce.x(), naObrazovce.y(), CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
}
