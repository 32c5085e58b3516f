// Times the upload run against the local service on 127.0.0.1 and compares it
// with its floor measured in the same run.
//
//   snimora_upload_bench [photos]                 (default 50)
//   snimora_upload_bench --slow-link [photos]     (default 20)
//                        [--upload-rate KIB] [--latency MS]
//
// The run is the program's own UploadRun with the program's clients (libcurl),
// each photo checked for its session and data limit and sent in three
// requests, as "Dokončit" does; only the window is a stand-in that draws
// nothing. Per photo it prints how long the run waited for the photo to be
// prepared (load, preview, shrink, encode), the session and limit checks, the
// three requests, the pauses the run makes itself (200 ms after each photo),
// and the process's peak memory so far.
//
// On 127.0.0.1 (the first form) the run prepares each photo when its turn
// comes, one thing after another, and is compared with the floor of that:
// bare libjpeg-turbo decoding into a reused buffer, the same resample and JPEG
// encode, and the three requests made with libcurl directly. The run that
// prepares the next photos while one travels is timed beside it.
//
// The slow link (the second form) gives the service a slow uplink
// (--upload-rate, --latency), by default such that sending a photo (its checks
// and three requests) takes about as long as preparing it, for photos of 12 MP
// and of 24 MP. It prints the run one thing after another, the run that
// prepares ahead, and the floor max(sum of preparation, sum of requests and
// pauses), both sums taken from the run one thing after another.
//
// Each measured part runs as a child process, so each peak memory is its own,
// twice, alternating; the faster of each is shown.
#include "bench/bench_photos.h"
#include "core/run_state.h"
#include "photos/photo_batch.h"
#include "photos/photo_encoder.h"
#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "photos/upload_photo.h"
#include "platform/http/curl_http_client.h"
#include "service/busy_frame.h"
#include "service/service_clients.h"
#include "service/service_requests.h"
#include "service/transfer_rule.h"
#include "tests/server/service_client.h"
#include "tests/server/service_fixture.h"
#include "tests/support/fake_upload_window.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_session_access.h"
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
    double pause = 0; // the 200 ms after the photo
    double total = 0;
    double peakMb = 0;
};

void printHeader() {
    std::printf("  %5s %9s %9s %9s %9s %9s %9s\n", "photo", "prepare", "checks", "requests",
                "pause", "total", "peak MB");
}

void printPhoto(int index, const PhotoTimes& t) {
    std::printf("  %5d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", index, t.prepare, t.checks,
                t.requests, t.pause, t.total, t.peakMb);
}

PhotoTimes mean(const QList<PhotoTimes>& all) {
    PhotoTimes m;
    for (const PhotoTimes& t : all) {
        m.prepare += t.prepare / all.size();
        m.checks += t.checks / all.size();
        m.requests += t.requests / all.size();
        m.pause += t.pause / all.size();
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

class PhotoTimer;

// The system clock; each pause the run makes ends a photo.
class TimedClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void wait(int milliseconds) override;
    PhotoTimer* timer = nullptr;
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

// What each photo of a run cost. A photo's time runs from the end of the
// pause after the one before (or the run's start) to the end of its own pause:
// first the wait for it to be prepared, up to its session check; then the
// checks; then its three requests.
class PhotoTimer {
public:
    explicit PhotoTimer(int photos) : photos_(photos) {}

    void runStarts() {
        times_.clear();
        times_.append(PhotoTimes{});
        photoStart_ = Steady::now();
    }
    void checksStart() {
        current().prepare = msSince(photoStart_);
        checksStart_ = Steady::now();
    }
    void checksEnd() {
        current().checks = msSince(checksStart_);
        requestsStart_ = Steady::now();
    }
    void pauseStarts() { pauseStart_ = Steady::now(); }
    // The run's pause: after each photo, and once more before the done step.
    void pauses(double taken) {
        if (times_.size() > photos_)
            return; // the one before the done step
        PhotoTimes& t = current();
        t.requests =
            std::chrono::duration<double, std::milli>(pauseStart_ - requestsStart_).count();
        t.pause = taken;
        t.total = msSince(photoStart_);
        t.peakMb = megabytes("VmHWM:");
        times_.append(PhotoTimes{});
        photoStart_ = Steady::now();
    }
    // The photos done; the run's own start and end belong to none.
    QList<PhotoTimes> done() const { return times_.mid(0, photos_); }

private:
    PhotoTimes& current() { return times_.last(); }

    int photos_;
    QList<PhotoTimes> times_;
    Steady::time_point photoStart_, checksStart_, requestsStart_, pauseStart_;
};

// The session as the run sees it, checked and its figures fetched as the
// program does it, each timed.
void checkAsTheProgramDoes(testing_support::ScriptedSessionAccess& relace, PhotoTimer& timer,
                           MainWindowEnvironment& prostredi, RunState& stav,
                           ServiceClients& klienti, platform::Seams seams) {
    relace.prihlaseni = [&timer, &stav, &klienti, seams] {
        timer.checksStart();
        closeBeforeRequest(*klienti.HTTPtest, seams.messages);
        transfer(*klienti.HTTPtest,
                 platform::HttpRequest::get(
                     service_requests::sessionPath(stav.Sessid, "/export/init.php")),
                 service_requests::sessionCheck(), seams.messages);
        return klienti.HTTPtest->lastStatus() == 200;
    };
    relace.nacteniLimitu = [&timer, &prostredi, &stav, &klienti, seams] {
        TransferResult result;
        {
            BusyFrame frame(prostredi, seams.pump);
            result = transfer(*klienti.HTTPlimit,
                              platform::HttpRequest::get(
                                  service_requests::sessionPath(stav.Sessid, "/export/limit.php")),
                              service_requests::dataLimit(), seams.messages);
        }
        const QList<QByteArray> tokens = result.body.simplified().split(' ');
        timer.checksEnd();
        if (tokens.size() != 2)
            return false;
        stav.DatovyLimitPreneseno = tokens[0].toInt();
        stav.DatovyLimitCelkem = tokens[1].toInt();
        return true;
    };
}

void TimedClock::wait(int milliseconds) {
    timer->pauseStarts();
    const auto start = Steady::now();
    QThread::msleep(milliseconds);
    timer->pauses(msSince(start));
}

int runChild(const QString& host, const QString& sid, qint32 album, int naskok,
             const QStringList& files) {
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
    // Only the window is a stand-in: it draws nothing and keeps no preview.
    testing_support::FakeUploadWindow okno;
    for (const QString& file : files)
        okno.fotky.append({QString(), file, 0});
    okno.idAlba = album;
    okno.tagy = QStringLiteral("benchmark");
    okno.schovavatNahledy = false;
    testing_support::RecordingEnvironment prostredi;
    PhotoTimer timer(files.size());
    clock.timer = &timer;
    testing_support::ScriptedSessionAccess relace(stav);
    checkAsTheProgramDoes(relace, timer, prostredi, stav, klienti, seams);
    UploadRun run(okno, relace, prostredi, stav, seams,
                  {*klienti.HTTPupload, *klienti.HTTPuploaddone, *klienti.HTTPuploadpopis});
    run.naskok = naskok;

    const auto start = Steady::now();
    timer.runStarts();
    run.Dokoncit();
    const double wall = msSince(start);
    const QList<PhotoTimes> times = timer.done();

    std::printf(naskok == 0 ? " the run, each photo prepared when its turn comes\n"
                            : " the run, preparing up to %d photos ahead\n",
                naskok);
    printHeader();
    for (int i = 0; i < times.size(); ++i)
        printPhoto(i + 1, times[i]);
    const PhotoTimes m = mean(times);
    std::printf("  %5s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", "mean", m.prepare, m.checks,
                m.requests, m.pause, m.total, m.peakMb);
    double prepared = 0, link = 0, photos = 0;
    for (const PhotoTimes& t : times) {
        prepared += t.prepare;
        link += t.checks + t.requests + t.pause;
        photos += t.total;
    }
    std::printf("RUN %.3f %.3f %.3f %.3f %.3f %.3f %d %d\n", m.prepare, m.checks, m.requests,
                m.pause, m.total, wall, int(okno.krok), desktop.messages);
    // Sums over the photos: waited for preparation, spent on the link, all of them.
    std::printf("SUMS %.3f %.3f %.3f\n", prepared, link, photos);
    std::printf("MEMORY %.1f %.1f\n", megabytes("VmHWM:"), megabytes("VmRSS:"));
    return okno.krok == UploadWindow::Krok::Hotovo && desktop.messages == 0 ? 0 : 1;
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
    std::printf("  %5s %9.1f %9s %9.1f %9s %9.1f %9.1f\n", "mean", m.prepare, "", m.requests, "",
                m.total, m.peakMb);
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
// the neighbours.
const ChildResult& faster(const ChildResult& a, const ChildResult& b, const QByteArray& tag,
                          int totalField) {
    if (!a.ok || !b.ok)
        return a.ok ? b : a;
    return numbersAfter(a.output, tag).value(totalField) <=
                   numbersAfter(b.output, tag).value(totalField)
               ? a
               : b;
}

// The local service with a limit that no run here reaches, the demo account
// logged in and an album of its own. The service's request log would bury the
// figures: it goes to /dev/null.
struct Service {
    std::unique_ptr<ServiceFixture> fixture;
    QByteArray sid;
    qint64 album = 0;
    QString host;
};

Service startService(const QStringList& options) {
    const int stderrCopy = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(devNull, STDERR_FILENO);
    Service service;
    service.fixture =
        std::make_unique<ServiceFixture>(QStringList{"--data-limit", "2000000000"} + options);
    dup2(stderrCopy, STDERR_FILENO);
    close(devNull);
    close(stderrCopy);
    if (!service.fixture->ok()) {
        std::fprintf(stderr, "the local service did not start: %s\n",
                     qPrintable(service.fixture->errorText()));
        return {};
    }
    service.sid = service.fixture->logIn("demo", "demo");
    if (service.sid.isEmpty() || !service.fixture->createAlbum(service.sid, "Mereni").transferred) {
        std::fprintf(stderr, "cannot log in to the local service\n");
        return {};
    }
    service.album = service.fixture->albumId("demo", "Mereni");
    service.host = QStringLiteral("127.0.0.1:%1").arg(service.fixture->port());
    return service;
}

// Photo-like JPEGs of width x height, two different ones, repeated `count` times.
QStringList makePhotos(const QTemporaryDir& dir, int width, int height, int count) {
    QStringList made;
    for (int i = 0; i < 2; ++i) {
        const QString path =
            dir.filePath(QStringLiteral("photo-%1x%2-%3.jpg").arg(width).arg(height).arg(i));
        if (!runSelf({"--make", path, QString::number(width), QString::number(height),
                      QString::number(17 + i)})
                 .ok)
            return {};
        made << path;
    }
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << made[i % 2];
    return files;
}

QStringList runArguments(const Service& service, int naskok, const QStringList& files) {
    return QStringList{"--run", service.host, QString::fromLatin1(service.sid),
                       QString::number(service.album), QString::number(naskok)} +
           files;
}

// What preparing one photo costs, as the run prepares it (the fastest of three
// tries of each of the two photos), and the size of what is then sent.
struct Preparation {
    double ms = 0;
    qsizetype bytes = 0;
};

Preparation prepareAsTheRunDoes(const QStringList& files) {
    const photos::PhotoBatch batch;
    Preparation fastest{1e9, 0};
    for (int i = 0; i < 6; ++i) {
        const auto start = Steady::now();
        platform::Image photo = photos::NactiFotku(files[i % 2]);
        platform::Image preview = photos::nahledFotky(photo, photos::kPreviewBackground);
        photos::applyRotation(preview, 0);
        const QImage shown = preview.toQImage();
        photos::zmensiProUpload(photo, [] {});
        photos::applyRotation(photo, 0);
        const QByteArray bytes = photos::encodePhoto(photo, QStringLiteral(".jpg"));
        const double ms = msSince(start);
        if (ms < fastest.ms)
            fastest = {ms, bytes.size()};
    }
    return fastest;
}

QString loadNow() {
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll().left(14)).trimmed()
                                          : QStringLiteral("?");
}

// ---- 127.0.0.1 ----------------------------------------------------------------------

int fastLink(int count) {
    QTemporaryDir dir;
    const QStringList files = makePhotos(dir, 4000, 3000, count);
    const Service service = startService({});
    if (files.isEmpty() || !service.fixture)
        return 1;
    std::printf("%d photos of 12 MP (4000 x 3000), JPEG %.1f MB, local service on %s; times in "
                "ms per photo; load %s\n\n",
                count, QFile(files[0]).size() / 1e6, qPrintable(service.host),
                qPrintable(loadNow()));

    // Floor and runs alternate, twice each; the faster of each is shown.
    const QStringList floorArguments =
        QStringList{"--floor", QString::number(service.fixture->port()),
                    QString::fromLatin1(service.sid), QString::number(service.album)} +
        files;
    const ChildResult floor1 = runSelf(floorArguments, false);
    const ChildResult run1 = runSelf(runArguments(service, 0, files), false);
    const ChildResult ahead1 = runSelf(runArguments(service, 2, files), false);
    const ChildResult floor2 = runSelf(floorArguments, false);
    const ChildResult run2 = runSelf(runArguments(service, 0, files), false);
    const ChildResult ahead2 = runSelf(runArguments(service, 2, files), false);
    const ChildResult& floor = faster(floor1, floor2, "FLOOR", 2);
    const ChildResult& run = faster(run1, run2, "RUN", 4);
    const ChildResult& ahead = faster(ahead1, ahead2, "RUN", 4);
    print(floor);
    std::printf("\n");
    print(run);
    if (!floor.ok || !run.ok || !ahead.ok) {
        std::fprintf(stderr, "a part of the benchmark failed\n");
        return 1;
    }

    const QList<double> r = numbersAfter(run.output, "RUN");
    const QList<double> a = numbersAfter(ahead.output, "RUN");
    const QList<double> f = numbersAfter(floor.output, "FLOOR");
    const QList<double> rm = numbersAfter(run.output, "MEMORY");
    const QList<double> am = numbersAfter(ahead.output, "MEMORY");
    const QList<double> fm = numbersAfter(floor.output, "MEMORY");
    const double floorWithPause = f[2] + 200.0;
    std::printf("\nper photo: run %.1f ms, floor %.1f ms + the 200 ms pause = %.1f ms\n", r[4],
                f[2], floorWithPause);
    std::printf("  run / (floor + pause)                      %.2fx\n", r[4] / floorWithPause);
    std::printf("  preparation: run %.1f ms, floor %.1f ms (%.2fx)\n", r[0], f[0], r[0] / f[0]);
    std::printf("  requests: run %.1f ms for 3 + %.1f ms for the session and limit checks, "
                "floor %.1f ms for 3\n",
                r[2], r[1], f[1]);
    std::printf("  preparing the next photos meanwhile: %.1f ms a photo (%.2fx the run), "
                "waiting %.1f ms for a photo to be ready\n",
                a[4], a[4] / r[4], a[0]);
    std::printf("peak memory: run %.1f MB (%.1f MB after the run), preparing ahead %.1f MB, "
                "floor %.1f MB; one 12 MP raster is %.1f MB\n",
                rm[0], rm[1], am[0], fm[0], 4000.0 * 3000 * 3 / 1048576.0);
    return 0;
}

// ---- a slow link ------------------------------------------------------------------

// The run one thing after another and the run that prepares ahead over a link
// that takes about as long to send a photo as this machine takes to prepare it.
bool slowLinkFor(int width, int height, int count, qint64 rateOption, int latencyOption) {
    QTemporaryDir dir;
    const QStringList files = makePhotos(dir, width, height, count);
    if (files.isEmpty())
        return false;
    const Preparation preparation = prepareAsTheRunDoes(files);
    // Sending: two checks and three requests, each held `latency`, and the
    // photo's body at the rate.
    const int latency = latencyOption >= 0 ? latencyOption : 10;
    const double bodyMs = std::max(preparation.ms - 5 * latency, preparation.ms / 4);
    const qint64 rateKiB =
        rateOption > 0 ? rateOption
                       : std::max<qint64>(1, qint64(preparation.bytes / 1024.0 / (bodyMs / 1000)));
    const Service service = startService(
        {"--upload-rate", QString::number(rateKiB), "--latency", QString::number(latency)});
    if (!service.fixture)
        return false;
    std::printf("\n%d photos of %.0f MP (%d x %d), JPEG %.1f MB; preparing one takes %.0f ms "
                "and sends %.0f KiB; the link: %lld KiB/s, %d ms per answer; load %s\n\n",
                count, width * height / 1e6, width, height, QFile(files[0]).size() / 1e6,
                preparation.ms, preparation.bytes / 1024.0, rateKiB, latency,
                qPrintable(loadNow()));

    const ChildResult run1 = runSelf(runArguments(service, 0, files), false);
    const ChildResult ahead1 = runSelf(runArguments(service, 2, files), false);
    const ChildResult run2 = runSelf(runArguments(service, 0, files), false);
    const ChildResult ahead2 = runSelf(runArguments(service, 2, files), false);
    const ChildResult& run = faster(run1, run2, "RUN", 4);
    const ChildResult& ahead = faster(ahead1, ahead2, "RUN", 4);
    print(run);
    std::printf("\n");
    print(ahead);
    if (!run.ok || !ahead.ok) {
        std::fprintf(stderr, "a part of the benchmark failed\n");
        return false;
    }
    const QList<double> rs = numbersAfter(run.output, "SUMS");
    const QList<double> as = numbersAfter(ahead.output, "SUMS");
    const QList<double> rm = numbersAfter(run.output, "MEMORY");
    const QList<double> am = numbersAfter(ahead.output, "MEMORY");
    // Over the photos, without the start and the pause before the done step.
    const double sequential = rs[2], overlapped = as[2];
    const double floor = std::max(rs[0], rs[1]);
    std::printf("\n%.0f MP, %d photos, in s:  one after another %.2f   preparing ahead %.2f   "
                "floor %.2f = max(preparation %.2f, requests and pauses %.2f)\n",
                width * height / 1e6, count, sequential / 1000, overlapped / 1000, floor / 1000,
                rs[0] / 1000, rs[1] / 1000);
    std::printf("  one after another / floor %.2fx   preparing ahead / floor %.2fx   "
                "(requests and pauses while preparing ahead: %.2f s)\n",
                sequential / floor, overlapped / floor, as[1] / 1000);
    std::printf("  peak memory: one after another %.1f MB, preparing ahead %.1f MB; one raster "
                "is %.1f MB\n",
                rm[0], am[0], width * double(height) * 3 / 1048576.0);
    std::printf("SLOW %.0f %.3f %.3f %.3f %.1f %.1f\n", width * height / 1e6, sequential,
                overlapped, floor, rm[0], am[0]);
    return true;
}

int slowLink(int count, qint64 rate, int latency) {
    std::printf("A slow link: the service reads photos at a limited rate and holds each "
                "answer.\n");
    for (const auto& [width, height] : {std::pair{4000, 3000}, std::pair{6000, 4000}})
        if (!slowLinkFor(width, height, count, rate, latency))
            return 1;
    return 0;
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
        return runChild(args.value(1), args.value(2), args.value(3).toInt(), args.value(4).toInt(),
                        args.mid(5));
    if (args.value(0) == u"--floor")
        return floorChild(args.value(1).toInt(), args.value(2).toLatin1(), args.value(3).toInt(),
                          args.mid(4));
    if (args.value(0) == u"--slow-link") {
        int count = 20;
        qint64 rate = 0;
        int latency = -1;
        for (qsizetype i = 1; i < args.size(); ++i) {
            if (args[i] == u"--upload-rate" && i + 1 < args.size())
                rate = args[++i].toLongLong();
            else if (args[i] == u"--latency" && i + 1 < args.size())
                latency = args[++i].toInt();
            else
                count = std::max(1, args[i].toInt());
        }
        return slowLink(count, rate, latency);
    }
    return fastLink(std::max(1, args.value(0, QStringLiteral("50")).toInt()));
}
