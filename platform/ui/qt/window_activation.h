#pragma once

#include "platform/ui/activation_token.h"

class QWidget;

namespace platform {

// Brings a window of the program forward for another start of it, with the
// token the desktop gave that start: a Wayland compositor lets a window take
// the focus only with one, and an X11 window manager that prevents focus
// stealing weighs the time in the startup id. A window minimised comes back,
// a hidden one shows.
void bringForward(QWidget& window, const ActivationToken& token);

} // namespace platform
