#pragma once

#include <QString>

// The program's title: the first part of the window caption, the caption of
// plain message boxes, and the value that marks the first run as done.
inline const QString kApplicationTitle = QStringLiteral("Snimora nahrávač");
