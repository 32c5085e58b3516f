#pragma once

#include <QPoint>

// Keys and mouse buttons as the X server gets them from a keyboard and a
// mouse (XTest), on the display of DISPLAY. Keys are X key symbols
// (<X11/keysym.h>); Xlib itself stays in x_vstup.cpp, its macros would
// clash with Qt's names.
class XVstup {
public:
    XVstup();
    ~XVstup();
    XVstup(const XVstup&) = delete;
    XVstup& operator=(const XVstup&) = delete;

    bool ok() const { return displej_ != nullptr; }
    // One key pressed and released, with a modifier held (0 = none).
    void klavesa(unsigned long klavesa, unsigned long modifikator = 0);
    // One key held down for a while, as a finger that stays on it, then released.
    void drz(unsigned long klavesa, int milisekund);
    // The left button pressed and released at this point of the screen.
    void klik(const QPoint& naObrazovce);

private:
    void* displej_;
};
