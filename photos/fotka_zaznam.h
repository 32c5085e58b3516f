#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

// The record of one photo on the list; its list item owns it.
struct FotkaZaznam {
    QString Rozmery; // "1600x1200": the size upright, as the file stands it and the turns show it
    QString Soubor;  // the path exactly as it was given (dialog, drop, command line)
    int Otoceni = 0; // quarter turns, clockwise positive, always -3 ... 3
};
Q_DECLARE_METATYPE(FotkaZaznam)

namespace photos {

// Width "x" height of a decoded photo, swapped after an odd number of turns.
QString textRozmeru(int sirka, int vyska, int otoceni);

// Adds one quarter turn (+1 right, -1 left) and wraps a full turn to 0.
int pootoc(int otoceni, int smer);

} // namespace photos
