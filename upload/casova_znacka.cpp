/*
 * Computes the upload stamp from the local clock and hands out stamps that strictly rise from call
 * to call.
 */
#include "upload/casova_znacka.h"

#include <algorithm>

qint64 CasovaZnacka(const QDateTime& cas) {
    const QDate datum = cas.date();
    const QTime cast = cas.time();
    return qint64(cast.second()) + qint64(cast.minute()) * 60 + qint64(cast.hour()) * 3600 +
           qint64(datum.day()) * 86400 + qint64(datum.month()) * 2764800 +
           qint64(datum.year() % 100) * 33177600;
}

qint64 StampSequence::dalsi(const platform::Clock& clock) {
    // Two calls within one second give the clock's sum and then that sum plus one; starting from
    // -1 lets the first call take the clock's value.
    posledni_ = std::max(CasovaZnacka(clock.now()), posledni_ + 1);
    return posledni_;
}
