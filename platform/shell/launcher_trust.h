#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Marks a launcher on the desktop as one the user trusts, in the file
// metadata that GNOME's desktop (metadata::trusted) and Xfce's
// (metadata::xfce-exe-checksum, the SHA-256 of the file's content) look at
// before they start a launcher on a double click. Uses the `gio` tool when
// the desktop has it; where it is missing or the metadata service does not
// run, nothing happens: those desktops go by the executable bit alone.
void markLauncherTrusted(const QString& path, const QByteArray& content);

} // namespace platform
