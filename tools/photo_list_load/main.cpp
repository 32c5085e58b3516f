// Adds N photos of the given size to the photo list of a real (offscreen or
// Xvfb) main window and reports the time per photo, the peak memory, and how
// often the window could repaint. Four distinct photo-like JPEGs are made and
// added in turn, so every addition decodes a full photo.
//
//   snimora-photo-list-load [COUNT=200] [MEGAPIXELS=12]
#include "app/okna.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <sys/resource.h>

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Smooth gradients, shapes and noise: a JPEG of about the size a camera makes.
QImage photoLike(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 70 + 120) % 360, 160, 120));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 200, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(width), random.bounded(height)),
                            random.bounded(width / 8) + 10, random.bounded(height / 8) + 10);
    }
    painter.end();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + noise, 255), qBound(0, qGreen(p) + noise, 255),
                           qBound(0, qBlue(p) + noise, 255));
        }
    }
    return image;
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
        photoLike(width, height, i + 1).save(path, "JPG", 90);
        photos.append(path);
    }
    out << "photos: " << count << " of " << width << " x " << height << " ("
        << QFileInfo(photos.first()).size() / 1024 << " KiB each)" << Qt::endl;

    testing_support::ScriptedSeams seams;
    seams.pump.alsoRunQtEvents = true;
    platform::MemorySettingsStore settings;
    // One stored account, so that the start-up logs in instead of asking for one.
    settings.writeText(QStringLiteral("Uzivatele"), QString(), QStringLiteral("1"));
    settings.writeText(QStringLiteral("Uzivatele"), QStringLiteral("u0"), QStringLiteral("jirka"));
    testing_support::FakeHttpClientFactory http;
    Okna windows = vytvorOkna({seams.seams(), settings, http});
    THlavniForm& window = *windows.HlavniForm;
    window.show();
    window.FormActivate();
    QCoreApplication::processEvents();
    const long rssBefore = currentRssKb();

    QStringList batch;
    for (int i = 0; i < count; ++i)
        batch.append(photos.at(i % photos.size()));
    QElapsedTimer timer;
    timer.start();
    window.PrijmiPretazeneSoubory(batch);
    const qint64 elapsed = timer.elapsed();

    out << "added: " << window.pocetFotek() << " in " << elapsed << " ms ("
        << double(elapsed) / count << " ms per photo)" << Qt::endl;
    out << "event pumps while adding: " << seams.pump.calls << " ("
        << double(seams.pump.calls) / count << " per photo)" << Qt::endl;
    out << "memory: before " << rssBefore / 1024 << " MiB, after " << currentRssKb() / 1024
        << " MiB, peak " << peakRssKb() / 1024 << " MiB; thumbnails alone "
        << window.VyberFotekNahledy.size() * 100 * 100 * 4 / 1024 / 1024 << " MiB" << Qt::endl;
    return window.pocetFotek() == count ? 0 : 1;
}
