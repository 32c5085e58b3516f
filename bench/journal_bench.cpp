// What keeping the journal of the work under way costs in time and bytes
// written, through the real window and its upload run (the service's answers
// come from fake HTTP clients and the clock does not pause, so the journal's
// share is not hidden behind the network): for each list length, the photos
// added in one batch, a run stopped by "Zrušit" after half of the photos, and a
// whole run; each run with the journal kept and, beside it, without one.
//
//   snimora_journal_bench [photos ...] [--folder DIR]     (default 1000 5000)
//
// Bytes written are what the program handed to write() (wchar of
// /proc/self/io): the journal and the history of sends. "Longest stall" is
// the longest stretch in which the window could not repaint (between two of
// the run's pumps, or from the stop to the choose step). DIR (default: a new
// folder under the system's temporary folder) holds the photos and the
// program's state folder; put it on the disk to measure. Runs offscreen
// unless QT_QPA_PLATFORM says otherwise.
#include "app/hlavni.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/main_window_access.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::ui;

// Bytes this process has handed to write() so far.
qint64 bytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// n small photos, each of its own content (the same content would count as
// sent before).
QStringList makePhotos(const QString& folder, int n) {
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < n; ++i) {
        const QString path =
            folder + QStringLiteral("/fotka%1.png").arg(i, 5, 10, QLatin1Char('0'));
        paths.append(path);
        if (QFile::exists(path))
            continue;
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(i % 256, (i / 256) % 256, 90));
        image.setPixel(0, 0, qRgb(1, 2, 3));
        image.save(path, "PNG");
    }
    return paths;
}

struct Figures {
    double addMs = 0;
    qint64 addBytes = 0;
    double runMs = 0;
    qint64 runBytes = 0;
    double stopMs = 0; // from "Zrušit" to the choose step
    qint64 stopBytes = 0;
    double longestStallMs = 0;
    bool ended = false; // the run ended as it should (done step, or the rest left)
};

// The window logged in as jirka, its journal in `stateFolder` (none when
// empty), on the describe step with `photos` on the list, answering every
// request of a run of them.
class Bench {
public:
    Bench(const QString& stateFolder, const QStringList& photos) : photos_(photos) {
        seams.pump.alsoRunQtEvents = true;
        store.writeText(QString(), QString(), kNazevAplikace);
        testing_support::storeAccounts(store, {QStringLiteral("jirka")});
        okno = std::make_unique<THlavniForm>(
            MainWindowParts{seams.seams(), store, http, nullptr, stateFolder});
        okno->show();
        okno->FormActivate(); // the login is cancelled: nobody answers it
        RunState& stav = testing_support::stav(*okno);
        stav.Sessid = QStringLiteral("0123abcd");
        stav.Prezdivka = QStringLiteral("jirka");
        stav.DatovyLimitPreneseno = 0;
        stav.DatovyLimitCelkem = 1 << 30;
        okno->ObnovSeznam(); // the journal is taken for jirka, as after a login
    }

    ~Bench() {
        // The program's clean end: the journal goes.
        seams.messages.answers.enqueue(platform::MessageAnswer::Yes);
        okno->close();
    }

    void add(Figures& f) {
        seams.fileDialogs.answers.enqueue(photos_);
        const qint64 before = bytesWritten();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(ui(*okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCoreApplication::processEvents();
        f.addMs = timer.nsecsElapsed() / 1e6;
        f.addBytes = bytesWritten() - before;
    }

    // "Dokončit"; with `stopAt` > 0, "Zrušit" once that photo (1-based) is being sent.
    void run(Figures& f, int stopAt) {
        klient(&ServiceClients::HTTPalba).answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
        klient(&ServiceClients::HTTPkategorie).answerWith({FakeAnswer::ok("2\tLid\xE9\n")});
        okno->NactiAlba();
        okno->NactiKategorie();
        ui(*okno).PopsaniFotekKategorie->setCurrentIndex(1);
        ui(*okno).PopsaniFotekTagy->setText(QStringLiteral("auto, krajina"));
        okno->ZobrazKrok(ui(*okno).KrokPopsaniFotek);
        const int n = okno->pocetFotek();
        for (int i = 0; i < n; ++i) {
            klient(&ServiceClients::HTTPtest).answers.enqueue(FakeAnswer::ok("ok"));
            klient(&ServiceClients::HTTPlimit).answers.enqueue(FakeAnswer::ok("0 1073741824"));
            klient(&ServiceClients::HTTPupload).answers.enqueue(FakeAnswer::ok("ok"));
            klient(&ServiceClients::HTTPuploaddone)
                .answers.enqueue(FakeAnswer::ok(QByteArray::number(1000 + i)));
            klient(&ServiceClients::HTTPuploadpopis)
                .answers.enqueue(FakeAnswer::redirect("http://x/0123abcd/photos.php?aid=12"));
        }
        const QString stopCaption = QStringLiteral("Odesílám fotku : %1 z %2").arg(stopAt).arg(n);
        QElapsedTimer sincePump;
        QElapsedTimer sinceStop;
        sincePump.start();
        qint64 bytesAtStop = -1;
        seams.pump.onCall = [&](int) {
            f.longestStallMs = std::max(f.longestStallMs, sincePump.nsecsElapsed() / 1e6);
            sincePump.restart();
            if (stopAt > 0 && bytesAtStop < 0 &&
                ui(*okno).UploadFotekPopisek->text() == stopCaption) {
                bytesAtStop = bytesWritten();
                sinceStop.start();
                QTest::mouseClick(ui(*okno).UploadFotekTlacitkoZrusit, Qt::LeftButton);
            }
        };
        const qint64 before = bytesWritten();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(ui(*okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        // What the window writes once the handler is done belongs to it too.
        QCoreApplication::processEvents();
        f.runMs = timer.nsecsElapsed() / 1e6;
        f.runBytes = bytesWritten() - before;
        if (bytesAtStop >= 0) {
            f.stopMs = sinceStop.nsecsElapsed() / 1e6;
            f.stopBytes = bytesWritten() - bytesAtStop;
            f.longestStallMs = std::max(f.longestStallMs, f.stopMs);
        }
        seams.pump.onCall = nullptr;
        f.ended = stopAt > 0 ? ui(*okno).KrokVyberFotek->isVisible() &&
                                   okno->pocetFotek() == n - stopAt + 1
                             : ui(*okno).KrokHotovo->isVisible();
    }

    testing_support::ScriptedSeams seams;
    platform::MemorySettingsStore store;
    testing_support::FakeHttpClientFactory http;
    std::unique_ptr<THlavniForm> okno;

private:
    FakeHttpClient& klient(std::unique_ptr<platform::HttpClient> ServiceClients::*k) {
        return static_cast<FakeHttpClient&>(*(okno->klienti().*k));
    }
    QStringList photos_;
};

Figures measure(const QString& stateFolder, const QStringList& photos, int stopAt) {
    if (!stateFolder.isEmpty())
        QDir(stateFolder).removeRecursively();
    Figures f;
    Bench bench(stateFolder, photos);
    bench.add(f);
    bench.run(f, stopAt);
    return f;
}

void print(const char* what, const Figures& with, const Figures& without) {
    std::printf("  %-17s %9.0f ms %10s   without a journal %7.0f ms   longest stall %7.0f ms "
                "(without %4.0f ms)%s\n",
                what, with.runMs, qPrintable(megabytes(with.runBytes)), without.runMs,
                with.longestStallMs, without.longestStallMs,
                with.ended && without.ended ? "" : "  [the run did not end as expected]");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    QList<int> counts;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--folder" && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (arg.toInt() > 0)
            counts.append(arg.toInt());
    }
    if (counts.isEmpty())
        counts = {1000, 5000};
    std::unique_ptr<QTemporaryDir> temporary;
    if (folder.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        folder = temporary->path();
    }
    const QString stateFolder = folder + QStringLiteral("/stav/Kestrava/Zorvik");
    std::printf("The journal's cost; photos and state folder under %s\n", qPrintable(folder));
    for (const int n : counts) {
        const QStringList photos = makePhotos(folder + QStringLiteral("/fotky"), n);
        std::printf("%d photos\n", n);
        const Figures stopWith = measure(stateFolder, photos, n / 2 + 1);
        const Figures stopWithout = measure(QString(), photos, n / 2 + 1);
        std::printf("  %-17s %9.0f ms %10s\n", "added", stopWith.addMs,
                    qPrintable(megabytes(stopWith.addBytes)));
        print("stop after half", stopWith, stopWithout);
        std::printf("  %-17s %9.0f ms %10s   without a journal %7.0f ms\n", "  the stop alone",
                    stopWith.stopMs, qPrintable(megabytes(stopWith.stopBytes)), stopWithout.stopMs);
        const Figures wholeWith = measure(stateFolder, photos, 0);
        const Figures wholeWithout = measure(QString(), photos, 0);
        print("whole run", wholeWith, wholeWithout);
        std::fflush(stdout);
    }
    return 0;
}
