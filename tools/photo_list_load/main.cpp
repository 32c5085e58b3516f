// Adds N photos of the given size to the photo list of a real (offscreen or
// Xvfb) main window and reports the time per photo, the memory (the peak while
// adding counted on its own), how often and how long at most the window could
// not repaint, the machine's load, and how far the list's thumbnails are from
// thumbnails of the fully decoded photos. Then the same photos go through the
// way the list was filled before (whole decode, one photo at a time), for a
// ratio measured on the same machine at the same time. Four distinct
// photo-like JPEGs are made and added in turn, so every addition reads and
// decodes a whole file; each carries texts in EXIF, IPTC and XMP as a photo
// manager leaves them (the segments of a test photo exiftool wrote), and the
// reading of those texts alone is timed too. Last, when libjpeg-turbo's own
// djpeg is on the path, it decodes the same photos at 1/8 scale one after
// another: the floor of a thumbnail from a JPEG, and the ratio the list is
// held to.
//
//   snimora-photo-list-load [COUNT=200] [MEGAPIXELS=12]
#include "app/hlavni.h"
#include "photos/photo_batch.h"
#include "photos/photo_loader.h"
#include "photos/photo_texts.h"
#include "photos/thumbnail.h"
#include "platform/metadata/jpeg_header.h"
#include "platform/store/memory_settings_store.h"
#include "tests/metadata/metadata_fixtures.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/image_difference.h"
#include "tests/support/photo_like.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/stored_settings.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A "Vm...:" line of /proc/self/status, in KiB.
long statusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// Processor time of the whole program (every thread) so far, in milliseconds.
double processorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long currentRssKb() {
    return statusKb("VmRSS");
}

// From here on VmHWM counts the peak anew (Linux 4.0 and later).
void resetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QString machineLoad() {
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = load.readAll().split(' ');
    return QStringLiteral("%1 %2 %3 (1, 5, 15 min) on %4 cores")
        .arg(QString::fromLatin1(fields.value(0)), QString::fromLatin1(fields.value(1)),
             QString::fromLatin1(fields.value(2)))
        .arg(QThread::idealThreadCount());
}

// Each pixel the mean of its 3 x 3 neighbourhood: what is left of a picture
// once single-pixel grain is averaged out.
QImage boxBlurred(const QImage& image) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage blurred(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint at(x + dx, y + dy);
                    if (!source.rect().contains(at))
                        continue;
                    const QRgb p = source.pixel(at);
                    r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
                }
            blurred.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    return blurred;
}

// How the list was filled before: each photo decoded whole and its thumbnail
// made on the window's thread, one after the other, the thumbnails kept.
struct Peer {
    qint64 elapsedMs = 0;
    double processorMs = 0;
    long peakAboveStartKb = 0;
};
Peer addTheOldWay(const QStringList& batch) {
    const long start = currentRssKb();
    resetPeakRss();
    const double processorBefore = processorMs();
    QElapsedTimer timer;
    timer.start();
    QList<QPixmap> thumbnails;
    {
        const photos::PhotoBatch davka;
        for (const QString& path : batch) {
            platform::Image photo = photos::NactiFotku(path);
            photos::VytvorNahled(photo, photos::kThumbnailBackground);
            thumbnails.append(QPixmap::fromImage(photo.toQImage()));
        }
    }
    const qint64 elapsed = timer.elapsed();
    return {elapsed, processorMs() - processorBefore, statusKb("VmHWM") - start};
}

// djpeg decoding each photo of the batch at 1/8 scale, one process after
// another, as a user would time it; nothing when djpeg cannot be run.
struct Floor {
    bool ran = false;
    qint64 elapsedMs = 0;
    double processorMs = 0; // of the djpeg processes
};
Floor djpegAtOneEighth(const QStringList& batch) {
    const auto childrenMs = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    };
    Floor floor;
    const double processorBefore = childrenMs();
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : batch) {
        QProcess djpeg;
        djpeg.start(QStringLiteral("djpeg"),
                    {QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-outfile"),
                     QStringLiteral("/dev/null"), path});
        if (!djpeg.waitForFinished(60000) || djpeg.exitStatus() != QProcess::NormalExit ||
            djpeg.exitCode() != 0)
            return {};
    }
    floor.elapsedMs = timer.elapsed();
    floor.processorMs = childrenMs() - processorBefore;
    floor.ran = true;
    return floor;
}

// The JPEG with the EXIF, XMP and IPTC segments of a test photo put in
// after its start marker.
QByteArray withTexts(const QByteArray& jpeg) {
    QFile source(fixtures::metadataPhoto("czech_everywhere.jpg"));
    if (!source.open(QIODevice::ReadOnly))
        return jpeg;
    QByteArray segments;
    platform::walkJpegHeader(source.readAll(),
                             [&segments](std::uint8_t marker, QByteArrayView payload) {
                                 if (marker != 0xE1 && marker != 0xED)
                                     return;
                                 const int length = int(payload.size()) + 2;
                                 segments += char(0xFF);
                                 segments += char(marker);
                                 segments += char(length >> 8);
                                 segments += char(length & 0xFF);
                                 segments += payload;
                             });
    return jpeg.first(2) + segments + jpeg.sliced(2);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const double megapixels = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 12.0;
    const int width = int(std::sqrt(megapixels * 1e6 * 4.0 / 3.0));
    const int height = width * 3 / 4;
    QTextStream out(stdout);

    QTemporaryDir dir;
    QStringList photos;
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.filePath(QStringLiteral("foto%1.jpg").arg(i));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        testing_support::photoLike(width, height, i + 1).save(&buffer, "JPG", 90);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(withTexts(jpeg)) <= 0)
            return 2;
        photos.append(path);
    }
    out << "photos: " << count << " of " << width << " x " << height << " ("
        << QFileInfo(photos.first()).size() / 1024 << " KiB each)" << Qt::endl;

    out << "machine load: " << machineLoad() << Qt::endl;

    testing_support::ScriptedSeams seams;
    seams.pump.alsoRunQtEvents = true;
    // The window repaints and takes input only when events run: the longest
    // stretch without that is how long it stood still.
    QElapsedTimer sincePump;
    qint64 longestWithoutEvents = 0;
    seams.pump.onCall = [&](int) {
        if (sincePump.isValid())
            longestWithoutEvents = std::max(longestWithoutEvents, sincePump.elapsed());
        sincePump.start();
    };
    platform::MemorySettingsStore settings;
    // One stored account, so that the start-up logs in instead of asking for one.
    testing_support::storeAccounts(settings, {QStringLiteral("jirka")});
    testing_support::FakeHttpClientFactory http;
    // A run that leaves the desktop's launchers alone: the first start is over.
    settings.writeText(QString(), QString(), kNazevAplikace);
    THlavniForm window({seams.seams(), settings, http});
    window.show();
    window.FormActivate();
    QCoreApplication::processEvents();
    const long rssBefore = currentRssKb();

    QStringList batch;
    for (int i = 0; i < count; ++i)
        batch.append(photos.at(i % photos.size()));
    resetPeakRss();
    const double processorBefore = processorMs();
    QElapsedTimer timer;
    timer.start();
    sincePump.start();
    window.PrijmiPretazeneSoubory(batch);
    const qint64 elapsed = timer.elapsed();
    const long peakWhileAdding = statusKb("VmHWM");
    const double processorWhileAdding = processorMs() - processorBefore;
    seams.pump.onCall = nullptr;

    out << "added: " << window.pocetFotek() << " in " << elapsed << " ms ("
        << double(elapsed) / count << " ms per photo)" << Qt::endl;
    out << "processor time while adding (all threads): " << qRound(processorWhileAdding) << " ms ("
        << processorWhileAdding / count << " ms per photo)" << Qt::endl;
    out << "event pumps while adding: " << seams.pump.calls << " ("
        << double(seams.pump.calls) / count << " per photo)" << Qt::endl;
    out << "memory: before " << rssBefore / 1024 << " MiB, after " << currentRssKb() / 1024
        << " MiB, peak " << peakRssKb() / 1024 << " MiB; thumbnails alone "
        << window.nahledy().size() * 100 * 100 * 4 / 1024 / 1024 << " MiB" << Qt::endl;
    out << "peak while adding: " << peakWhileAdding / 1024 << " MiB ("
        << (peakWhileAdding - rssBefore) / 1024 << " MiB above the start)" << Qt::endl;
    out << "longest time without events while adding: " << longestWithoutEvents << " ms"
        << Qt::endl;

    // Each list thumbnail against one made from the fully decoded photo.
    for (int i = 0; i < std::min<int>(int(photos.size()), window.pocetFotek()); ++i) {
        platform::Image full = photos::NactiFotku(photos.at(i));
        photos::VytvorNahled(full, photos::kThumbnailBackground);
        out << "thumbnail " << i << ": mean absolute difference from the full decode "
            << testing_support::meanAbsoluteDifference(window.nahledy().at(i).toImage(),
                                                       full.toQImage())
            << " levels, "
            << testing_support::meanAbsoluteDifference(boxBlurred(window.nahledy().at(i).toImage()),
                                                       boxBlurred(full.toQImage()))
            << " once both are blurred 3 x 3" << Qt::endl;
    }

    // The texts alone, one photo after another on this thread.
    QElapsedTimer textsTimer;
    textsTimer.start();
    int withOwnTexts = 0;
    for (const QString& path : batch)
        withOwnTexts += photos::readPhotoTexts(path).isEmpty() ? 0 : 1;
    const qint64 textsMs = textsTimer.elapsed();
    out << "own texts read from " << withOwnTexts << " photos in " << textsMs << " ms ("
        << double(textsMs) / count << " ms per photo, one thread)" << Qt::endl;

    const Peer peer = addTheOldWay(batch);
    out << "the old way (whole decode, one photo at a time): " << peer.elapsedMs << " ms ("
        << double(peer.elapsedMs) / count << " ms per photo), processor time "
        << qRound(peer.processorMs) << " ms, peak " << peer.peakAboveStartKb / 1024
        << " MiB above its start" << Qt::endl;
    out << "list faster than the old way: " << double(peer.elapsedMs) / double(elapsed)
        << " x in time, " << peer.processorMs / processorWhileAdding << " x in processor time"
        << Qt::endl;
    const Floor floor = djpegAtOneEighth(batch);
    if (floor.ran) {
        out << "djpeg -scale 1/8, one photo after another: " << floor.elapsedMs << " ms ("
            << double(floor.elapsedMs) / count << " ms per photo), processor time "
            << qRound(floor.processorMs) << " ms" << Qt::endl;
        out << "adding against djpeg -scale 1/8: " << double(elapsed) / double(floor.elapsedMs)
            << " x in time, " << processorWhileAdding / floor.processorMs << " x in processor time"
            << Qt::endl;
    } else {
        out << "djpeg (libjpeg-turbo-progs) could not be run: no floor" << Qt::endl;
    }
    out << "machine load after: " << machineLoad() << Qt::endl;
    return window.pocetFotek() == count ? 0 : 1;
}
