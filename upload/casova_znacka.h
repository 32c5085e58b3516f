#pragma once

#include "platform/ui/seams.h"

#include <QDateTime>
#include <QtGlobal>

// The number that ties a photo's upload to its upload-done request: it ends the
// multipart boundary and travels as the query value "sessid". Made from the
// local clock as seconds + 60 minutes + 3600 hours + 86400 day + 2764800 month
// + 33177600 two-digit year, and written in decimal.
//
// Kept in 64 bits: from the year 2064 on the sum no longer fits 32 bits.
qint64 CasovaZnacka(const QDateTime& cas);

// Hands out the stamps of the program's uploads so that none repeats: the
// service finds an upload by its stamp, and a repeated one would confirm or
// describe the wrong photo. A photo prepared within the second of the one
// before takes the stamp of the next second (the sum counts on by one from
// second to second) instead of waiting for the clock to reach it: a run sends
// two or three photos a second. The stamps then run ahead of the clock for a
// while, which the service cannot tell from a clock set a little fast; a clock
// put back (the end of summer time, a correction) continues the same way.
class StampSequence {
public:
    qint64 dalsi(const platform::Clock& clock);

private:
    qint64 posledni_ = -1;
};
