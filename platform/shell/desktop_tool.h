#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Runs one of the desktop's command-line tools (gio, update-desktop-database)
// when it is installed, and waits for it at most timeoutMs; a tool that hangs
// is ended then. Returns whether it ran and exited with 0.
bool runDesktopTool(const QString& name, const QStringList& arguments, int timeoutMs);

} // namespace platform
