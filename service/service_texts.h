#pragma once

#include <QString>

// Texts of the conversation with the service that the user sees.
inline const QString kTalkingToServerText = QStringLiteral("Probíhá komunikace se serverem ...");
inline const QString kErrorCaption = QStringLiteral("Chyba");
// The caption of the plain box that reports a failed close (the program's title).
inline const QString kApplicationTitle = QStringLiteral("Snimora nahrávač");
