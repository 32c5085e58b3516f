#pragma once

#include "core/application_title.h"

#include <QString>

// Texts of the conversation with the service that the user sees.
inline const QString kTalkingToServerText = QStringLiteral("Probíhá komunikace se serverem ...");
inline const QString kErrorCaption = QStringLiteral("Chyba");
