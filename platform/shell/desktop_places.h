#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where this desktop keeps what a user's launchers go into, following the
// freedesktop.org base-directory and user-dirs conventions. Nothing here
// creates anything; a folder named here may not exist.
namespace platform {

struct DesktopPlaces {
    QString home;
    // The user's desktop folder as `xdg-user-dir DESKTOP` reports it. Empty
    // when the user has none: user-dirs points it at the home folder itself.
    QString desktop;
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

} // namespace platform
