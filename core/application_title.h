#pragma once

#include <QString>

// The program's title: the first part of the window caption, the caption of
// plain message boxes, and the value that marks the first run as done.
inline const QString kApplicationTitle = QStringLiteral("Snimora nahrávač");

// The program's name on the desktop: its executable, its desktop entry
// ("snimora-nahravac.desktop") and its icon in the icon theme.
inline const QString kDesktopName = QStringLiteral("snimora-nahravac");
