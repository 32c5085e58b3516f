/*
 * Builds the desktop notice at the end of a run from a Summary. It has a heading chosen by outcome
 * and a body saying how many photos went into which album, how many megabytes and how long it
 * took. It also adds a button to view the photos when at least one was sent. Czech plural forms
 * are picked by count: 1, 2 to 4, and everything else, including 0.
 */
#include "app/desktop/run_notice.h"

#include <algorithm>

namespace run_notice {

namespace {

// The photos as the object of "jste nahráli": "1 fotku", "3 fotky", "12 fotek".
QString photosAccusative(int count) {
    if (count == 1)
        return QStringLiteral("1 fotku");
    if (count >= 2 && count <= 4)
        return QStringLiteral("%1 fotky").arg(count);
    return QStringLiteral("%1 fotek").arg(count);
}

// "12 z 300 fotek", "1 z 1 fotky".
QString photosOf(int sent, int photos) {
    // The plural follows the total alone: "1 z 1 fotky", but "2 z 3 fotek".
    return QStringLiteral("%1 z %2 %3")
        .arg(sent)
        .arg(photos)
        .arg(photos == 1 ? QStringLiteral("fotky") : QStringLiteral("fotek"));
}

QString whatWasSent(const Summary& s) {
    if (s.sent == 0)
        return QStringLiteral("Do alba „%1“ se nenahrála žádná fotka.").arg(s.album);
    const QString photos =
        s.outcome == Outcome::Complete ? photosAccusative(s.sent) : photosOf(s.sent, s.photos);
    return QStringLiteral("Do alba „%1“ jste nahráli %2 (%3) za %4.")
        .arg(s.album, photos, megabytesText(s.bytes), durationText(s.took));
}

} // namespace

QString durationText(std::chrono::milliseconds took) {
    // Negative spans count as zero and seconds are truncated: 59 999 ms gives "59 s".
    const qint64 allSeconds = std::max<qint64>(took.count(), 0) / 1000;
    if (allSeconds < 60)
        return QStringLiteral("%1 s").arg(allSeconds);
    const qint64 allMinutes = allSeconds / 60;
    if (allMinutes < 60)
        return QStringLiteral("%1 min").arg(allMinutes);
    // For example, 4 320 000 ms is 72 min, shown as "1 h 12 min"; 7 200 000 ms gives "2 h".
    const qint64 rest = allMinutes % 60;
    return rest == 0 ? QStringLiteral("%1 h").arg(allMinutes / 60)
                     : QStringLiteral("%1 h %2 min").arg(allMinutes / 60).arg(rest);
}

QString megabytesText(qint64 bytes) {
    // Tenths of a megabyte in integers: no floating-point tie changes a digit.
    constexpr qint64 kMegabyte = 1048576;
    // Rounds half up to tenths: 1 500 000 bytes gives (15 000 000 + 524 288) / 1 048 576 = 14
    // tenths, shown as "1,4 MB".
    const qint64 tenths = (std::max<qint64>(bytes, 0) * 10 + kMegabyte / 2) / kMegabyte;
    return QStringLiteral("%1,%2 MB").arg(tenths / 10).arg(tenths % 10);
}

platform::DesktopNotice notice(const Summary& s) {
    platform::DesktopNotice notice;
    switch (s.outcome) {
    case Outcome::Complete:
        notice.summary = QStringLiteral("Fotky jsou nahrané");
        notice.body = whatWasSent(s);
        break;
    case Outcome::Failed:
        notice.summary = QStringLiteral("Nahrávání se zastavilo kvůli chybě");
        // The window's message on one line, then what was sent before it.
        notice.body = QString(s.failure).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
        // An empty failure text leaves only the line about what was sent, with no blank line
        // before it.
        if (!notice.body.isEmpty())
            notice.body += QLatin1Char('\n');
        notice.body += whatWasSent(s);
        break;
    case Outcome::DataLimit:
        notice.summary = QStringLiteral("Nahrávání se zastavilo: datový limit je vyčerpán");
        notice.body = whatWasSent(s);
        break;
    }
    if (s.sent > 0)
        notice.actions.append({kViewPhotos, QStringLiteral("Prohlédnout fotky")});
    return notice;
}

} // namespace run_notice
