#pragma once

#include "platform/shell/desktop_places.h"

#include <QProcessEnvironment>
#include <QString>

namespace platform {

// True when the hicolor icon theme of any data folder ($XDG_DATA_HOME, then
// $XDG_DATA_DIRS) holds an application icon of this name.
bool hicolorHasIcon(const QString& iconName, const QProcessEnvironment& environment =
                                                 QProcessEnvironment::systemEnvironment());

// Copies "<size>/apps/<iconName>.png" (and "scalable/apps/<iconName>.svg")
// from sourceRoot, a hicolor tree on disk or in the program's resources, into
// the user's own hicolor theme, so that launchers of a program that was not
// installed show its icon. Files already there are left alone. Returns
// whether at least one icon is in place afterwards.
bool copyIconIntoUserTheme(const QString& sourceRoot, const QString& iconName,
                           const DesktopPlaces& places);

} // namespace platform
