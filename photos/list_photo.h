#pragma once

#include "photos/photo_texts.h"

#include <QImage>
#include <QString>

namespace photos {

// What the photo list shows of one photo file.
struct ListPhoto {
    bool nactena = false; // false: not a photo this program reads, or unreadable
    int sirka = 0;        // the photo's size, upright, from the file itself
    int vyska = 0;
    QImage nahled;      // the 100 x 100 thumbnail on white, turned by `otoceni`
    QByteArray otisk;   // otiskObsahu of the file, when ListPreparation read it
    PhotoTexts texts{}; // the photo's own texts, when ListPreparation read it
};

// Reads a photo file for the list: its size as the file gives it, stood
// upright as its orientation tag asks, and its thumbnail (VytvorNahled) made
// from a reduced decode and turned `otoceni` quarter turns on top. Works on
// any thread.
ListPhoto nactiNaSeznam(const QString& cesta, int otoceni);

} // namespace photos
