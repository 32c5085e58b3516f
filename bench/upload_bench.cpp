// Times the upload run on generated 12 MP JPEGs against the local service on
// 127.0.0.1 and compares it with its floor measured in the same run.
//
//   snimora_upload_bench [photos]        (default 50)
//
// The run is the program's own UploadRun with the program's clients (libcurl),
// each photo checked for its session and data limit and sent in three
// requests, as "Dokončit" does; only the window is a stand-in that draws
// nothing. Per photo it prints the preparation (load, preview, shrink, encode),
// the session and limit checks, the three requests, the pauses the run makes
// itself (200 ms after each photo; the "stamp" column shows any other wait,
// such as one for a new clock second, and stays 0 while stamps are handed out
// without waiting), and the process's peak memory so far.
//
// The floor does the least the same work needs: bare libjpeg-turbo decoding
// into a reused buffer, the same resample and JPEG encode, and the three
// requests made with libcurl directly.
//
// Run and floor each run as a child process, so each peak memory is its own,
// twice, alternating; the faster of each is shown.
#include "bench/bench_photos.h"
#include "core/run_state.h"
#include "platform/http/curl_http_client.h"
#include "service/busy_frame.h"
#include "service/service_clients.h"
#include "service/service_requests.h"
#include "service/transfer_rule.h"
#include "tests/server/service_client.h"
#include "tests/server/service_fixture.h"
#include "upload/upload_body.h"
#include "upload/upload_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double megabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// What one photo cost, in milliseconds.
struct PhotoTimes {
    double prepare = 0;
    double checks = 0;
    double requests = 0;
    double pause = 0;     // the 200 ms after the photo
    double stampWait = 0; // waiting for a new second of the clock
    double total = 0;
    double peakMb = 0;
};

void printHeader() {
    std::printf("  %5s %9s %9s %9s %9s %9s %9s %9s\n", "photo", "prepare", "checks", "requests",
                "pause", "stamp", "total", "peak MB");
}

void printPhoto(int index, const PhotoTimes& t) {
    std::printf("  %5d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", index, t.prepare, t.checks,
                t.requests, t.pause, t.stampWait, t.total, t.peakMb);
}

PhotoTimes mean(const QList<PhotoTimes>& all) {
    PhotoTimes m;
    for (const PhotoTimes& t : all) {
        m.prepare += t.prepare / all.size();
        m.checks += t.checks / all.size();
        m.requests += t.requests / all.size();
        m.pause += t.pause / all.size();
        m.stampWait += t.stampWait / all.size();
        m.total += t.total / all.size();
        m.peakMb = std::max(m.peakMb, t.peakMb);
    }
    return m;
}

// ---- the run ---------------------------------------------------------------------

class Pump final : public platform::EventPump {
public:
    void processPendingEvents() override { QCoreApplication::processEvents(); }
};

// The system clock, with the pauses the run makes written down.
class TimedClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void wait(int milliseconds) override {
        const auto start = Steady::now();
        QThread::msleep(milliseconds);
        waits.append({milliseconds, msSince(start)});
    }
    QList<QPair<int, double>> waits; // asked, taken
};

class NoDesktop final : public platform::MessageBoxes,
                        public platform::FileDialogs,
                        public platform::Cursor,
                        public platform::Browser,
                        public platform::Application,
                        public platform::Dialogs {
public:
    platform::MessageAnswer show(const platform::Message& message) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
        ++messages;
        return platform::MessageAnswer::No;
    }
    QStringList openFiles(const platform::OpenFilesOptions&) override { return {}; }
    void setHourglass(bool) override {}
    bool open(const QString&) override { return true; }
    QStringList arguments() const override { return {}; }
    QString executablePath() const override { return {}; }
    platform::FileVersion fileVersion() const override { return {}; }
    void requestQuit() override {}
    bool quitRequested() const override { return false; }
    int exec(QDialog&) override { return 0; } // a dialog nobody answers is cancelled
    int messages = 0;
};

// The main window as the run sees it: the photo list, the album, and the
// session check and limit fetch made as the program makes them.
class BenchWindow final : public UploadWindow, public MainWindowEnvironment {
public:
    BenchWindow(RunState& stav, ServiceClients& klienti, platform::Seams seams)
        : stav_(stav), klienti_(klienti), seams_(seams) {}

    int pocetFotek() const override { return fotky.size(); }
    FotkaZaznam zaznamFotky(int index) const override {
        const_cast<BenchWindow*>(this)->photoStarts(index);
        return {QString(), fotky[index], 0};
    }
    void OdeberFotku(int index) override { fotky.removeAt(index); }
    int pocetAlb() const override { return 1; }
    std::optional<qint32> vybraneIdAlba() const override { return idAlba; }
    qint32 vybraneIdKategorie() const override { return 0; }
    QString klicovaSlova() const override { return QStringLiteral("benchmark"); }
    void ZobrazKrok(Krok krok) override { konec = krok; }
    void zobrazPopisek(const QString&) override {}
    void zobrazNahled(const QImage&) override {}
    void zobrazPrubeh(int, int, int) override {}
    void zobrazPreruseni(bool) override {}

    bool PrihlasUzivatele() override {
        current().prepare = msSince(photoStart_);
        checksStart_ = Steady::now();
        closeBeforeRequest(*klienti_.HTTPtest, seams_.messages);
        transfer(*klienti_.HTTPtest,
                 platform::HttpRequest::get(
                     service_requests::sessionPath(stav_.Sessid, "/export/init.php")),
                 service_requests::sessionCheck(), seams_.messages);
        return klienti_.HTTPtest->lastStatus() == 200;
    }
    bool NactiDatovyLimit() override {
        TransferResult result;
        {
            BusyFrame frame(*this, seams_.pump);
            result = transfer(*klienti_.HTTPlimit,
                              platform::HttpRequest::get(
                                  service_requests::sessionPath(stav_.Sessid, "/export/limit.php")),
                              service_requests::dataLimit(), seams_.messages);
        }
        const QList<QByteArray> tokens = result.body.simplified().split(' ');
        current().checks = msSince(checksStart_);
        if (tokens.size() != 2)
            return false;
        stav_.DatovyLimitPreneseno = tokens[0].toInt();
        stav_.DatovyLimitCelkem = tokens[1].toInt();
        return true;
    }
    bool selhaniOznameno() const override { return false; }
    void OtevriOdkaz(int) override {}

    QString statusText() const override { return status_; }
    void setStatusText(const QString& text) override { status_ = text; }
    void saveStatusText() override { saved_ = status_; }
    void restoreStatusText() override { status_ = saved_; }
    void lockControls() override { requestStart_ = Steady::now(); }
    void unlockControls() override {
        if (photoIndex_ >= 0 && current().checks > 0)
            current().requests += msSince(requestStart_);
    }
    bool isReady() const override { return true; }
    bool isBusy() const override { return false; }

    // Called once the run has ended: the last photo's figures.
    void finish() {
        if (photoIndex_ >= 0) {
            current().total = msSince(photoStart_);
            current().peakMb = megabytes("VmHWM:");
        }
    }

    QStringList fotky;
    qint32 idAlba = 0;
    Krok konec = Krok::VyberFotek;
    QList<PhotoTimes> times;

private:
    PhotoTimes& current() { return times[photoIndex_]; }
    void photoStarts(int index) {
        if (index == photoIndex_)
            return;
        finish();
        photoIndex_ = index;
        times.append(PhotoTimes{});
        photoStart_ = Steady::now();
    }

    RunState& stav_;
    ServiceClients& klienti_;
    platform::Seams seams_;
    QString status_, saved_;
    int photoIndex_ = -1;
    Steady::time_point photoStart_, checksStart_, requestStart_;
};

int runChild(const QString& host, const QString& sid, qint32 album, const QStringList& files) {
    Pump pump;
    TimedClock clock;
    NoDesktop desktop;
    platform::Seams seams{desktop, desktop, pump, desktop, clock, desktop, desktop, desktop};
    platform::CurlHttpClientFactory factory(pump);
    ServiceClients klienti = createServiceClients(factory, {host, host, host, host});
    RunState stav;
    stav.Sessid = sid;
    stav.DatovyLimitPreneseno = 0;
    stav.DatovyLimitCelkem = std::numeric_limits<qint32>::max();
    BenchWindow okno(stav, klienti, seams);
    okno.fotky = files;
    okno.idAlba = album;
    UploadRun run(okno, okno, stav, seams,
                  {*klienti.HTTPupload, *klienti.HTTPuploaddone, *klienti.HTTPuploadpopis});

    const auto start = Steady::now();
    run.Dokoncit();
    okno.finish();
    const double wall = msSince(start);

    // The pauses in the order the run made them: within each photo any other
    // wait (a new clock second, should the stamps ever wait again), then its 200 ms. The last 200
    // ms comes before the done step and belongs to no photo.
    qsizetype wait = 0;
    for (PhotoTimes& t : okno.times) {
        while (wait < clock.waits.size()) {
            const auto [asked, taken] = clock.waits[wait++];
            if (asked == 200) {
                t.pause = taken;
                break;
            }
            t.stampWait += taken;
        }
    }
    if (!okno.times.isEmpty() && !clock.waits.isEmpty())
        okno.times.last().total -= clock.waits.last().second;

    std::printf(" the run (UploadRun, the program's clients)\n");
    printHeader();
    for (int i = 0; i < okno.times.size(); ++i)
        printPhoto(i + 1, okno.times[i]);
    const PhotoTimes m = mean(okno.times);
    std::printf("  %5s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", "mean", m.prepare, m.checks,
                m.requests, m.pause, m.stampWait, m.total, m.peakMb);
    std::printf("RUN %.3f %.3f %.3f %.3f %.3f %.3f %.3f %d %d\n", m.prepare, m.checks, m.requests,
                m.pause, m.stampWait, m.total, wall, int(okno.konec), desktop.messages);
    std::printf("MEMORY %.1f %.1f\n", megabytes("VmHWM:"), megabytes("VmRSS:"));
    return okno.konec == UploadWindow::Krok::Hotovo && desktop.messages == 0 ? 0 : 1;
}

// ---- the floor -------------------------------------------------------------------

int floorChild(int port, const QByteArray& sid, qint32 album, const QStringList& files) {
    const ServiceClient client(port);
    platform::Image raster;
    QList<PhotoTimes> all;
    qint64 stamp = 1;
    std::printf(" the floor (bare libjpeg-turbo, same resample and encode, plain libcurl)\n");
    printHeader();
    for (int i = 0; i < files.size(); ++i) {
        PhotoTimes t;
        const auto start = Steady::now();
        const QByteArray jpeg = bench::floorUploadBytes(files[i], raster);
        t.prepare = msSince(start);
        const auto requests = Steady::now();
        const QByteArray boundary = HraniceUploadu(stamp);
        const ServiceReply sent =
            client.post("/" + sid + "/cgi-bin/upload.cgi?sessid=" + QByteArray::number(stamp),
                        TeloUploadu({stamp, i, QStringLiteral(".jpg"), jpeg, album}),
                        typObsahuUploadu(boundary), {"Accept-Encoding: gzip,deflate"});
        const ServiceReply done =
            client.get("/" + sid + "/uploaddone.php?sessid=" + QByteArray::number(stamp) +
                       "&mes=201&redir=1&step=1&uploader=1");
        const ServiceReply described =
            client.get("/" + sid + "/ephoto.php?pid=" + done.body.trimmed() +
                           "&name=floor&comment=&keywords=&access1=1&id_category=0&id_album=" +
                           QByteArray::number(album) + "&_Button_Send=1",
                       {"Accept-Charset: windows-1250"});
        t.requests = msSince(requests);
        t.total = msSince(start);
        t.peakMb = megabytes("VmHWM:");
        if (sent.status != 200 || done.body.trimmed().toLongLong() <= 0 ||
            (described.status != 302 && described.status != 200)) {
            std::fprintf(stderr, "the floor's requests failed for photo %d\n", i + 1);
            return 1;
        }
        ++stamp;
        all.append(t);
        printPhoto(i + 1, t);
    }
    const PhotoTimes m = mean(all);
    std::printf("  %5s %9.1f %9s %9.1f %9s %9s %9.1f %9.1f\n", "mean", m.prepare, "", m.requests,
                "", "", m.total, m.peakMb);
    std::printf("FLOOR %.3f %.3f %.3f\n", m.prepare, m.requests, m.total);
    std::printf("MEMORY %.1f %.1f\n", megabytes("VmHWM:"), megabytes("VmRSS:"));
    return 0;
}

// ---- the parent --------------------------------------------------------------------

struct ChildResult {
    bool ok = false;
    QByteArray output;
};

void print(const ChildResult& result) {
    std::fwrite(result.output.constData(), 1, size_t(result.output.size()), stdout);
    std::fflush(stdout);
}

ChildResult runSelf(const QStringList& arguments, bool echo = true) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    ChildResult result;
    result.output = child.readAllStandardOutput();
    result.ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (echo)
        print(result);
    return result;
}

QList<double> numbersAfter(const QByteArray& output, const QByteArray& tag) {
    QList<double> numbers;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(tag + ' '))
            for (const QByteArray& word : line.mid(tag.size() + 1).split(' '))
                numbers.append(word.toDouble());
    return numbers;
}

// The faster of two measurements: on a shared machine the slower one measures
// the neighbours. The per-photo total is the figure compared.
const ChildResult& faster(const ChildResult& a, const ChildResult& b, const QByteArray& tag,
                          int totalField) {
    if (!a.ok || !b.ok)
        return a.ok ? b : a;
    return numbersAfter(a.output, tag).value(totalField) <=
                   numbersAfter(b.output, tag).value(totalField)
               ? a
               : b;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--make") {
        QFile out(args.value(1));
        const platform::Image photo =
            bench::photoLike(args.value(2).toInt(), args.value(3).toInt(), args.value(4).toUInt());
        return out.open(QIODevice::WriteOnly) &&
                       out.write(photo.encode(platform::Image::Format::Jpeg)) > 0
                   ? 0
                   : 1;
    }
    if (args.value(0) == u"--run")
        return runChild(args.value(1), args.value(2), args.value(3).toInt(), args.mid(4));
    if (args.value(0) == u"--floor")
        return floorChild(args.value(1).toInt(), args.value(2).toLatin1(), args.value(3).toInt(),
                          args.mid(4));

    const int count = std::max(1, args.value(0, QStringLiteral("50")).toInt());
    QTemporaryDir dir;
    QStringList made;
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        if (!runSelf({"--make", path, "4000", "3000", QString::number(17 + i)}).ok)
            return 1;
        made << path;
    }
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << made[i % 2];

    // A limit that 2 x N photos cannot reach. The service's request log would
    // bury the figures: it goes to /dev/null.
    const int stderrCopy = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(devNull, STDERR_FILENO);
    ServiceFixture service({"--data-limit", "2000000000"});
    dup2(stderrCopy, STDERR_FILENO);
    close(devNull);
    close(stderrCopy);
    if (!service.ok()) {
        std::fprintf(stderr, "the local service did not start: %s\n",
                     qPrintable(service.errorText()));
        return 1;
    }
    const QByteArray sid = service.logIn("demo", "demo");
    if (sid.isEmpty() || !service.createAlbum(sid, "Mereni").transferred) {
        std::fprintf(stderr, "cannot log in to the local service\n");
        return 1;
    }
    const qint64 album = service.albumId("demo", "Mereni");
    const QString host = QStringLiteral("127.0.0.1:%1").arg(service.port());
    std::printf("%d photos of 12 MP (4000 x 3000), JPEG %.1f MB, local service on %s; times in "
                "ms per photo\n\n",
                count, QFile(made[0]).size() / 1e6, qPrintable(host));

    // Floor and run alternate, twice each; the faster of each is shown.
    const QStringList floorArguments =
        QStringList{"--floor", QString::number(service.port()), QString::fromLatin1(sid),
                    QString::number(album)} +
        files;
    const QStringList runArguments =
        QStringList{"--run", host, QString::fromLatin1(sid), QString::number(album)} + files;
    const ChildResult floor1 = runSelf(floorArguments, false);
    const ChildResult run1 = runSelf(runArguments, false);
    const ChildResult floor2 = runSelf(floorArguments, false);
    const ChildResult run2 = runSelf(runArguments, false);
    const ChildResult& floor = faster(floor1, floor2, "FLOOR", 2);
    const ChildResult& run = faster(run1, run2, "RUN", 5);
    print(floor);
    std::printf("\n");
    print(run);
    if (!floor.ok || !run.ok) {
        std::fprintf(stderr, "a part of the benchmark failed\n");
        return 1;
    }

    const QList<double> r = numbersAfter(run.output, "RUN");
    const QList<double> f = numbersAfter(floor.output, "FLOOR");
    const QList<double> rm = numbersAfter(run.output, "MEMORY");
    const QList<double> fm = numbersAfter(floor.output, "MEMORY");
    const double floorWithPause = f[2] + 200.0;
    const double runTotal = r[5];
    const double runWithoutStampWaits = runTotal - r[4];
    std::printf("\nper photo: run %.1f ms, floor %.1f ms + the 200 ms pause = %.1f ms\n", runTotal,
                f[2], floorWithPause);
    std::printf("  run / (floor + pause)                      %.2fx\n", runTotal / floorWithPause);
    std::printf("  run without the stamp waits / (floor + pause) %.2fx  (stamp waits %.1f ms)\n",
                runWithoutStampWaits / floorWithPause, r[4]);
    std::printf("  preparation: run %.1f ms, floor %.1f ms (%.2fx)\n", r[0], f[0], r[0] / f[0]);
    std::printf("  requests: run %.1f ms for 3 + %.1f ms for the session and limit checks, "
                "floor %.1f ms for 3\n",
                r[2], r[1], f[1]);
    std::printf("peak memory: run %.1f MB (%.1f MB after the run), floor %.1f MB; one 12 MP "
                "raster is %.1f MB\n",
                rm[0], rm[1], fm[0], 4000.0 * 3000 * 3 / 1048576.0);
    return 0;
}
