#pragma once

#include "core/windows1250.h"
#include "platform/ui/seams.h"

#include <functional>

// What must hold before the windows are built. When something is missing the
// user is told why in a message box and the program does not start.
bool lzeSpustit(platform::MessageBoxes& zpravy,
                const std::function<bool()>& kodovaniDostupne = isWindows1250Available);

inline const QString kChybiKodovani =
    QStringLiteral("Program nelze spustit: v této instalaci chybí převod textu do kódování "
                   "Windows-1250, ve kterém program posílá jména, hesla a popisy fotek službě "
                   "Snimora.\nPřeinstalujte prosím program nebo knihovny Qt.");
