#pragma once

#include "core/application_title.h"

#include <QString>

// Texts of the conversation with the service that the user sees.
inline const QString kTalkingToServerText = QStringLiteral("Probíhá komunikace se serverem ...");
inline const QString kErrorCaption = QStringLiteral("Chyba");

// The desktop could not open a page: its address, for the user to copy.
inline QString pageNotOpenedText(const QString& address) {
    return QStringLiteral("Prohlížeč se nepodařilo spustit. Otevřete si prosím stránku sami, "
                          "její adresa je:\n\n") +
           address;
}

// For a caller that cannot go on without the data-limit figures when the
// service answered without them (the fetch itself says nothing then).
inline const QString kDataLimitUnreadable =
    QStringLiteral("Odpověď serveru s informací o datovém limitu se nepodařilo přečíst.\n"
                   "Zkuste to prosím později.");
