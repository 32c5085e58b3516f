#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Desktop entry files (the freedesktop.org .desktop format): the
// launchers of the desktop folder and the entries of the application menu.
namespace platform {

struct DesktopEntry {
    QString name;    // Name
    QString comment; // Comment, the tooltip
    // The program's absolute path. The entry runs it with the chosen files
    // as arguments (%F) and disappears from menus when it is gone (TryExec).
    QString program;
    QString icon;           // a name of the icon theme
    QStringList categories; // of the application menu
    // Offered in the file manager's "Open with" for these file types.
    QStringList mimeTypes;
    bool shownInMenus = true; // false: NoDisplay, kept only for "Open with"
};

// The file's text, or nothing when the program's path cannot stand in an
// Exec key (an equals sign or a control character in it).
std::optional<QByteArray> desktopEntryText(const DesktopEntry& entry);

// One argument of an Exec command line: quoted when it holds a reserved
// character, percent signs doubled. The string escapes of the file format
// are applied on top of this when the key is written.
QString execArgument(const QString& argument);

enum class EntryUse {
    Menu,            // a menu entry: plain file
    DesktopLauncher, // on the desktop: executable and marked trusted
};

// Writes the entry as a new file. An existing file is never replaced: the
// call then fails and leaves it as it was. A launcher for the desktop is made
// executable and, where the desktop's file manager keeps such marks (GNOME,
// Xfce), marked as trusted by the user, so a double click starts it. An entry
// that declares file types has its folder's MIME cache rebuilt, without which
// "Open with" would not offer it.
bool writeDesktopEntry(const QString& path, const DesktopEntry& entry, EntryUse use);

} // namespace platform
