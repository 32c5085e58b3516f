#pragma once

// For the files of this folder only: the QtDBus connection behind a
// DesktopBus. Nothing outside platform/desktop_bus includes QtDBus.
#include "platform/desktop_bus/desktop_bus.h"

#include <QDBusConnection>

namespace platform {

// A connection that is not connected when the bus is none.
QDBusConnection connectionOf(const DesktopBus& bus);

} // namespace platform
