#pragma once

#include <QString>

// Status-line texts that more than one part of the main window shows.
namespace status_texts {

inline const QString kFotkyPripraveny =
    QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba");

} // namespace status_texts
