#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace photos {

// What the history of sends knows a photo file by: a hash of its whole
// content, the same wherever the file lies and whatever it is called. It only
// has to find the same file again, so it is a fast one (platform::FileHash,
// XXH3 of 128 bits: 16 bytes), not a cryptographic one. Both functions give
// the same hash for the same bytes and work on any thread.

// Of a file, read in pieces; empty when the file cannot be read.
QByteArray otiskObsahu(const QString& cesta);
// Of bytes already in memory (a file as it was read, the bytes of an upload).
QByteArray otiskBajtu(QByteArrayView obsah);

} // namespace photos
