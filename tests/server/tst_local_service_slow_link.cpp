/*
 * Tests a service started with `--upload-rate` and `--latency`, which read request bodies at a set
 * rate and hold answers back. Option checking is tested by running the program directly and
 * reading its exit code and output streams. Timing is compared between a throttled fixture and one
 * at full speed. Parallel uploads go over raw sockets from plain threads, using requests built in
 * advance by `uploadRequest`. The last slot stops the service while connections are still waiting.
 */
#include "raw_http.h"
#include "service_fixture.h"
#include "upload_body.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr qint64 demoPublicAlbum = 1; // "Dovolená", made at first start

// A photo of the given size: a real PNG's start, then filler.
QByteArray photoOfSize(int size) {
    // The result is exactly `size` bytes: the sample PNG followed by 'p' filler. For example, 48 *
    // 1024 gives 49152 bytes.
    QByteArray photo = samplePng();
    photo.append(QByteArray(size - photo.size(), 'p'));
    return photo;
}

// The stamp serves as the sessid query value, goes into the body, and determines the content type.
// Content-Length is taken from the finished body, so the raw request is complete for rawhttp to
// send from any thread.
std::string uploadRequest(const QByteArray& sid, qint64 stamp, const QByteArray& photo) {
    const QByteArray body = uploadBody(stamp, 0, ".png", photo, demoPublicAlbum);
    const QByteArray head =
        "POST /" + sid + "/cgi-bin/upload.cgi?sessid=" + QByteArray::number(stamp) +
        " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: " + uploadContentType(stamp) +
        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return (head + body).toStdString();
}

// The defaults (CrashExit, -1) remain when the program did not finish in time, so any check
// expecting a normal exit fails.
struct Run {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program directly rather than through a fixture, to see its exit code and both
// streams. After 10 s it is killed and the default Run is returned.
Run runService(const QStringList& arguments) {
    QProcess process;
    process.start(ServiceProcess::programPath(), arguments);
    Run run;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// The service as a slow uplink carries it: bodies read at a set rate, answers held back.
class ServiceSlowLinkTest : public QObject {
    Q_OBJECT

private slots:
    void theOptionsAreExplainedAndChecked_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("complaint"); // empty: accepted
        QTest::newRow("no rate") << QStringList{"--upload-rate", "0"}
                                 << QByteArray("--upload-rate needs a number of KiB/s");
        QTest::newRow("a rate in words") << QStringList{"--upload-rate", "fast"}
                                         << QByteArray("--upload-rate needs a number of KiB/s");
        QTest::newRow("a negative latency")
            << QStringList{"--latency", "-5"} << QByteArray("--latency needs a number");
        QTest::newRow("a latency over a minute")
            << QStringList{"--latency", "60001"} << QByteArray("--latency needs a number");
        QTest::newRow("a rate without its number")
            << QStringList{"--upload-rate"} << QByteArray("missing value: --upload-rate");
    }

    // Each bad option must end the program normally with exit code 2 and name its complaint on
    // stderr. `--help` must exit 0 and list both options with their placeholders.
    void theOptionsAreExplainedAndChecked() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, complaint);
        const Run refused = runService(QStringList{"--data-dir", "/nonexistent"} + arguments);
        QCOMPARE(refused.status, QProcess::NormalExit);
        QCOMPARE(refused.code, 2);
        QVERIFY2(refused.err.contains(complaint), refused.err.constData());

        const Run help = runService({"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("  --upload-rate KIB "));
        QVERIFY(help.out.contains("  --latency MS "));
    }

    // Each request waits for its answer, and the body comes in no faster than the rate;
    // what arrives is what was sent. The same on a service at full speed is the measure.
    void aSlowLinkTakesItsTimeAndKeepsTheBytes() {
        // The photo is 384 KiB, so at 256 KiB/s the body alone takes 1.5 s. The 150 ms latency is
        // added to each answer.
        ServiceFixture slow({"--upload-rate", "256", "--latency", "150"});
        ServiceFixture quick;
        QVERIFY2(slow.ok() && quick.ok(), qPrintable(slow.errorText() + quick.errorText()));
        const QByteArray photo = photoOfSize(384 * 1024); // 1.5 s at 256 KiB/s

        // Logging in happens before the timer starts. The timed part is three requests (upload,
        // completion, description), each held for the latency. Any failure returns -1.
        const auto sendPhoto = [&photo](ServiceFixture& service) -> qint64 {
            if (!service.logInDemo())
                return -1;
            const QByteArray& sid = service.demoSession();
            QElapsedTimer timer;
            timer.start();
            if (service.upload(sid, 77, demoPublicAlbum, photo).status != 200)
                return -1;
            const qint64 id = service.uploadDone(sid, 77).toLongLong();
            if (id <= 0 ||
                service.describe(sid, id, "pomalu", "", 0, demoPublicAlbum).status != 302)
                return -1;
            return timer.elapsed();
        };
        // The slow run must take at least 1500 + 3 × 150 = 1950 ms, and the quick run must take
        // under half of that time. A failed quick run returns -1 and is caught by the `>= 0`
        // check.
        const qint64 slowly = sendPhoto(slow);
        const qint64 quickly = sendPhoto(quick);

        // The body at its rate, and three answers held 150 ms each.
        QVERIFY2(slowly >= 1500 + 3 * 150, qPrintable(QString::number(slowly)));
        QVERIFY2(quickly >= 0 && quickly < slowly / 2, qPrintable(QString::number(quickly)));
        // Exactly one file may be stored, and its bytes must equal what was sent, so throttling
        // must not alter the body.
        const QStringList files = QDir(slow.dataDir() + "/photos").entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile stored(slow.dataDir() + "/photos/" + files[0]);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll() == photo);
    }

    // A connection that waits holds no thread: slow uploads, more of them than the service
    // has threads, leave everyone else answered after the latency alone.
    void slowUploadsHoldUpNoOneElse() {
        // Each 48 KiB upload takes 3 s at 16 KiB/s. Twelve run at once, each from its own thread,
        // and successes are counted in an atomic.
        ServiceFixture slow({"--upload-rate", "16", "--latency", "100"});
        QVERIFY2(slow.logInDemo(), qPrintable(slow.errorText()));
        const QByteArray sid = slow.demoSession();
        const int port = slow.port();

        constexpr int uploads = 12;
        std::atomic<int> taken{0};
        std::vector<std::thread> uploaders;
        for (int i = 0; i < uploads; ++i) {
            // The request is built on the test thread and the lambda captures a copy of it.
            const std::string request = uploadRequest(sid, 500 + i, photoOfSize(48 * 1024));
            uploaders.emplace_back([port, request, &taken] {
                // 48 KiB at 16 KiB/s: 3 s
                const auto answer = rawhttp::exchange(port, request, 20s);
                if (answer.complete && answer.status == 200) {
                    ++taken;
                }
            });
        }
        // While the uploads are still running, each of five plain GETs must take at least the 100
        // ms latency and under 1500 ms, which is well short of an upload's 3 s.
        QTest::qWait(500); // every upload is under way
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            const auto answer = rawhttp::exchange(
                port, "GET /export/kategorie.php HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 5s);
            QVERIFY2(answer.complete && answer.status == 200, qPrintable(QString::number(i)));
            QVERIFY2(timer.elapsed() >= 100 && timer.elapsed() < 1500,
                     qPrintable(QString::number(timer.elapsed())));
        }
        for (std::thread& uploader : uploaders) {
            uploader.join();
        }
        // Every upload must still finish with 200 within its 20 s.
        QCOMPARE(taken.load(), uploads);
    }

    // Stopping the service while connections wait for their time ends it cleanly.
    void theServiceStopsWhileBodiesAreUnderWay() {
        // Each 64 KiB upload would take 16 s at 4 KiB/s, and the GET's answer is held for 5000 ms,
        // so all five connections are still waiting when the service is stopped.
        ServiceFixture slow({"--upload-rate", "4", "--latency", "5000"});
        QVERIFY2(slow.logInDemo(), qPrintable(slow.errorText()));
        const QByteArray sid = slow.demoSession();
        const int port = slow.port();
        // The connections stay in the vector so that their sockets remain open until the end of
        // the slot.
        std::vector<rawhttp::Connection> uploads;
        for (int i = 0; i < 4; ++i) {
            uploads.emplace_back(port);
            QVERIFY(uploads.back().send(uploadRequest(sid, 900 + i, photoOfSize(64 * 1024))));
        }
        rawhttp::Connection waiting(port);
        QVERIFY(waiting.send("GET /export/kategorie.php HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"));
        QTest::qWait(300);

        // Stopping must take under the 5000 ms latency, so the service must not wait out the held
        // answers. The process must end cleanly, and the waiting GET's connection must be closed
        // by the server within 2 s.
        QElapsedTimer timer;
        timer.start();
        slow.process().stop();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(slow.process().endedCleanly());
        QVERIFY(waiting.closedByServerWithin(2s));
    }
};

QTEST_MAIN(ServiceSlowLinkTest)
#include "tst_local_service_slow_link.moc"
