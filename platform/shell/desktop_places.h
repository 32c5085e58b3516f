#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where this desktop keeps what a user's launchers go into, following the
// freedesktop.org base-directory and user-dirs conventions. Nothing here
// creates anything; a folder named here may not exist.
namespace platform {

struct DesktopPlaces {
    QString home;
    // The user's desktop folder as `xdg-user-dir DESKTOP` reports it. Empty
    // when the user has none: user-dirs points it at the home folder itself.
    QString desktop;
    // The user's pictures folder as `xdg-user-dir PICTURES` reports it: the
    // home folder when user-dirs names none.
    QString pictures;
    // $XDG_DATA_HOME/applications: the menu entries of this user.
    QString applications;
    // $XDG_DATA_HOME/icons/hicolor: this user's part of the fallback icon theme.
    QString hicolorIcons;
};

DesktopPlaces
desktopPlaces(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The value of XDG_<NAME>_DIR in the user-dirs file text, read as the
// reference lookup reads it (never through a shell): the last line that
// assigns it wins, its value is "$HOME/..." or an absolute path in double
// quotes with backslash escapes, anything else is passed over. Empty when the
// text does not name the folder.
QString userDirFromConfig(const QByteArray& userDirsText, const QByteArray& name,
                          const QString& home);

// The data folders in the order the desktop looks entries and icons up in:
// $XDG_DATA_HOME (by default ~/.local/share), then each of $XDG_DATA_DIRS (by
// default /usr/local/share and /usr/share). A relative path names no folder
// and is passed over.
QStringList
dataFolders(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Where the program keeps what must outlive a run but is no setting and no
// document of the user's (the list of photos under way, what was sent where):
// the program's own folder "Kestrava/Zorvik" under $XDG_STATE_HOME, by
// default ~/.local/state. A relative $XDG_STATE_HOME is passed over, as the
// base-directory rules ask.
QString programStateFolder(
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// True when the "applications" folder of any data folder holds an entry with
// this desktop-file id: the file itself, or one in a subfolder whose relative
// path, slashes read as dashes, spells the id ("snimora/nahravac.desktop" for
// "snimora-nahravac.desktop"). The desktop shows only the first of them, so
// another one with the same id would hide or be hidden by it.
bool applicationEntryExists(const QString& desktopId, const QProcessEnvironment& environment =
                                                          QProcessEnvironment::systemEnvironment());

} // namespace platform
