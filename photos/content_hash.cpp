/*
 * Hashes a photo file's content a megabyte at a time with platform::FileHash, or hashes bytes
 * already in memory.
 */
#include "photos/content_hash.h"

#include "platform/hash/file_hash.h"

#include <QFile>

namespace photos {

QByteArray otiskObsahu(const QString& cesta) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly))
        return {};
    platform::FileHash otisk;
    // In pieces: a photo is never held whole for this.
    QByteArray kus(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = soubor.read(kus.data(), kus.size());
        // A read error midway gives an empty hash, as an unopened file does, and
        // SentHistory::record records nothing for it.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        otisk.add(QByteArrayView(kus.constData(), n));
    }
    return otisk.result();
}

QByteArray otiskBajtu(QByteArrayView obsah) {
    return platform::FileHash::of(obsah);
}

} // namespace photos
