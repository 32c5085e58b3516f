#pragma once

#include <QString>

namespace platform {

// Rebuilds the "mimeinfo.cache" of a folder of application entries with
// update-desktop-database, when the desktop has it. GLib (and with it GNOME,
// Xfce, Cinnamon and MATE) learns from that cache alone which entries open
// which file types: an entry's MimeType line counts for "Open with" only once
// the cache of its folder names it. Without the tool nothing happens.
void refreshMimeCache(const QString& applicationsFolder);

} // namespace platform
