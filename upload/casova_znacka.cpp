#include "upload/casova_znacka.h"

qint64 CasovaZnacka(const QDateTime& cas) {
    const QDate datum = cas.date();
    const QTime cast = cas.time();
    return qint64(cast.second()) + qint64(cast.minute()) * 60 + qint64(cast.hour()) * 3600 +
           qint64(datum.day()) * 86400 + qint64(datum.month()) * 2764800 +
           qint64(datum.year() % 100) * 33177600;
}

qint64 RadaZnacek::dalsi(platform::Clock& clock) {
    qint64 znacka = CasovaZnacka(clock.now());
    if (znacka == posledni_) {
        // The rest of this second; the next reading then names the next one.
        const int doKonceSekundy = 1000 - clock.now().time().msec();
        clock.wait(doKonceSekundy);
        znacka = CasovaZnacka(clock.now());
    }
    if (znacka <= posledni_)
        znacka = posledni_ + 1;
    posledni_ = znacka;
    return znacka;
}
