#include "photos/content_hash.h"

#include <QCryptographicHash>
#include <QFile>

namespace photos {

QByteArray otiskObsahu(const QString& cesta) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash otisk(QCryptographicHash::Blake2b_256);
    // In pieces: a photo is never held whole for this.
    QByteArray kus(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = soubor.read(kus.data(), kus.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        otisk.addData(QByteArrayView(kus.constData(), n));
    }
    return otisk.result();
}

} // namespace photos
