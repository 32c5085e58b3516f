#pragma once

#include "photos/photo_texts.h"

#include <QImage>
#include <QList>
#include <QString>

namespace photos {

// What the photo list shows of one photo file.
struct ListPhoto {
    bool nactena = false; // false: not a photo this program reads, or unreadable
    int sirka = 0;        // the photo's size, upright, from the file itself
    int vyska = 0;
    // The 100 x 100 thumbnail on white, turned by `otoceni`, at the first
    // device pixel ratio asked for (1 unless told): 100 x ratio pixels a side,
    // the ratio set on it.
    QImage nahled;
    QList<QImage> dalsiNahledy; // the same at each further ratio asked for, in order
    QByteArray otisk;           // otiskObsahu of the file as it was read for the thumbnails
    PhotoTexts texts{};         // the photo's own texts, when ListPreparation read it
};

// Reads a photo file for the list: its size as the file gives it, stood
// upright as its orientation tag asks, its thumbnail (VytvorNahled) made
// from a reduced decode and turned `otoceni` quarter turns on top; a
// thumbnail for each device pixel ratio in `pomery` (nahledPriPomeru), all
// from the one decode; and the content hash of the bytes they were made
// from. Works on any thread.
ListPhoto nactiNaSeznam(const QString& cesta, int otoceni, const QList<double>& pomery = {1.0});

} // namespace photos
