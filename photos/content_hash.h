#pragma once

#include <QByteArray>
#include <QString>

namespace photos {

// What the history of sends knows a photo file by: a hash of its whole
// content (BLAKE2b, 32 bytes), the same wherever the file lies and whatever
// it is called. Empty when the file cannot be read. Works on any thread.
QByteArray otiskObsahu(const QString& cesta);

} // namespace photos
