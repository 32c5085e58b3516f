/*
 * Tests a running service with raw HTTP, the way careless or hostile clients would behave, and
 * checks its limits, timeouts, header parsing, logging and stored files. Most tests share one
 * service logged in as demo and take a fresh upload stamp from nextStamp. Tests that need other
 * options start their own ServiceFixture with command-line limits. Memory figures come from the
 * Linux /proc files of the service's process, and raw requests go through rawhttp connections so
 * that bytes, headers and pacing are exactly as written.
 */
#include "raw_http.h"
#include "service_fixture.h"
#include "upload_body.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr qint64 publicAlbum = 1; // the demo account's "Dovolená"

// Converts bytes for the rawhttp calls, which take std::string.
std::string text(const QByteArray& bytes) {
    return bytes.toStdString();
}

// A photo of the given size: a real PNG's start, then filler.
QByteArray photoOfSize(int size) {
    QByteArray photo = samplePng();
    // The result is exactly size bytes when size is at least the sample's length, and it still
    // begins with the PNG's own bytes.
    photo.append(QByteArray(size - photo.size(), 'p'));
    return photo;
}

// The service's resident memory now, or at its highest ("VmHWM"), in KiB.
qint64 memoryKiB(qint64 pid, const char* field = "VmRSS") {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field) + ':')) {
            // A line reads like "VmRSS:    12345 kB"; after the colon and trimming, the first
            // space-separated word is the number, 12345.
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// From now on VmHWM counts anew (a login's password hashing has raised it before).
bool resetPeakMemory(qint64 pid) {
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    // On Linux, writing 5 to clear_refs resets the peak resident size; the write must take exactly
    // its one byte.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

std::string chunkedHead(const std::string& target, const std::string& contentType) {
    // The head has no Content-Length, so the service learns the body's size only as the chunks
    // arrive.
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n" +
           "Content-Type: " + contentType + "\r\n\r\n";
}

// Sends the body in chunks while the server takes them, then the last chunk.
rawhttp::Answer sendChunked(rawhttp::Connection& connection, const std::string& body) {
    // Sends chunks of 64 KiB, each with its size in hex (a full chunk starts "10000\r\n"). A
    // failed send means the server closed, so the loop stops and only the last chunk is attempted.
    for (std::size_t at = 0; at < body.size(); at += 0x10000) {
        const std::string piece = body.substr(at, 0x10000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        if (!connection.send(size + piece + "\r\n")) {
            break;
        }
    }
    // The answer is read even after a failed send; the test decides from whether it is complete.
    connection.send("0\r\n\r\n");
    return connection.readAnswer();
}

} // namespace

// What one hostile or careless client can do to the service, and what it must not.
class ServiceRobustnessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> service;
    QByteArray demo;
    qint64 nextStamp = 1;

private slots:
    void initTestCase() {
        service = std::make_unique<ServiceFixture>();
        QVERIFY2(service->logInDemo(), qPrintable(service->errorText()));
        demo = service->demoSession();
    }

    void manyRangesGetNoMoreThanTheFile() {
        const QByteArray photo = photoOfSize(64 * 1024);
        // A 64 KiB photo goes to the public album and is finished, so its file shows on the front
        // page.
        QCOMPARE(service->upload(demo, ++nextStamp, publicAlbum, photo).status, 200L);
        QVERIFY(service->uploadDone(demo, nextStamp).toLongLong() > 0);
        const auto files = photoFilesShownBy(service->client().get("/").body);
        QVERIFY(!files.isEmpty());

        // One Range header with 201 overlapping ranges, each from 0 to the end; served separately,
        // they would repeat the file 201 times.
        std::string ranges = "bytes=0-";
        for (int i = 0; i < 200; ++i) {
            ranges += ",0-";
        }
        const auto answer = rawhttp::exchange(
            service->port(), "GET /photo/" + text(files.first()) +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + ranges +
                                 "\r\nConnection: close\r\n\r\n");
        QVERIFY(answer.complete);
        // The body may be no larger than the file and must equal it, so the ranges are answered
        // with the whole file once.
        QVERIFY2(answer.bodyBytes <= static_cast<std::uint64_t>(photo.size()),
                 qPrintable(QString::number(answer.bodyBytes)));
        QCOMPARE(QByteArray::fromStdString(answer.body), photo);
    }

    void chunkedBodiesKeepTheSizeLimit_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status"); // 0: the connection closes without an answer
        // 64 MiB bodies against a 1000-byte upload limit, one row per route, so both the upload
        // path and the login path are checked.
        QTest::newRow("upload over the limit") << QByteArray("/SID/cgi-bin/upload.cgi?sessid=STAMP")
                                               << QByteArray("MULTIPART") << 64 * 1024 * 1024 << 0;
        QTest::newRow("login over the limit")
            << QByteArray("/~guest~/login/index.php")
            << QByteArray("application/x-www-form-urlencoded") << 64 * 1024 * 1024 << 0;
        QTest::newRow("upload within the limit")
            << QByteArray("/SID/cgi-bin/upload.cgi?sessid=STAMP") << QByteArray("MULTIPART") << 500
            << 200;
    }
    void chunkedBodiesKeepTheSizeLimit() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, contentType);
        QFETCH(int, size);
        QFETCH(int, status);
        // A service of its own with a 1000-byte upload limit, so its stored file count starts at
        // zero.
        ServiceFixture strict({"--max-upload-bytes", "1000"});
        QVERIFY2(strict.logInDemo(), qPrintable(strict.errorText()));
        const QByteArray sid = strict.demoSession();
        const qint64 stamp = 77;
        // The row's SID and STAMP are replaced with this service's session and the stamp 77.
        target.replace("SID", sid).replace("STAMP", QByteArray::number(stamp));
        QByteArray body(size, 'a');
        // MULTIPART rows send a real upload body around a photo of the row's size; the other rows
        // send that many 'a' bytes.
        if (contentType == "MULTIPART") {
            contentType = uploadContentType(stamp);
            body = uploadBody(stamp, 0, ".png", photoOfSize(size), publicAlbum);
        }
        // The peak is reset just before sending, so VmHWM below measures only this request.
        QVERIFY(resetPeakMemory(strict.process().pid()));
        const qint64 memoryBefore = memoryKiB(strict.process().pid());
        rawhttp::Connection connection(strict.port());
        QVERIFY(connection.send(chunkedHead(text(target), text(contentType))));
        const auto answer = sendChunked(connection, text(body));
        // Over the limit, the connection closes without an answer, so the status stays 0 and
        // nothing is stored; within the limit, one file is stored.
        QCOMPARE(answer.complete, status != 0);
        QCOMPARE(answer.status, status);
        QCOMPARE(strict.storedFileCount(), status == 200 ? 1 : 0);
        // The body was counted while it came, not kept: the limit here is 65 KiB.
        const qint64 peak = memoryKiB(strict.process().pid(), "VmHWM");
        // The allowed headroom is 16 MiB against a 64 MiB body, so keeping the body would push the
        // peak well past it.
        QVERIFY2(peak < memoryBefore + 16 * 1024, qPrintable(QString::number(peak)));
    }

    // A client that goes on sending, or stops sending, once its chunked body
    // is past the limit keeps no connection busy until the request's deadline.
    void aChunkedBodyPastTheLimitEndsItsConnection() {
        // Idle and request timeouts of 60 seconds, so a close within 5 seconds can only come from
        // the size limit.
        ServiceFixture strict(
            {"--max-upload-bytes", "1000", "--idle-timeout", "60", "--request-timeout", "60"});
        QVERIFY2(strict.ok(), qPrintable(strict.errorText()));
        rawhttp::Connection connection(strict.port());
        QVERIFY(connection.send(
            chunkedHead("/~guest~/login/index.php", "application/x-www-form-urlencoded")));
        // Past the limit of bodies (the photo's 1000 bytes and room for the form around it),
        // and then nothing more.
        connection.send("30000\r\n" + std::string(0x30000, 'a') + "\r\n");
        QVERIFY(connection.closedByServerWithin(5s));
        // The service goes on answering others.
        QCOMPARE(strict.client().get("/export/kategorie.php").status, 200L);
    }

    // Two lengths for one body: whichever a reader took, another could take
    // the other.
    void conflictingLengthsAreRefused_data() {
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<int>("status");
        // The rows are two different values, the same conflict hidden by letter case in the header
        // name, and a harmless repeat that the login answers with its usual 302.
        QTest::newRow("two different")
            << QByteArray("Content-Length: 19\r\nContent-Length: 190\r\n") << 400;
        QTest::newRow("different, the name in another letter case")
            << QByteArray("Content-Length: 19\r\ncontent-length: 20\r\n") << 400;
        QTest::newRow("the same twice")
            << QByteArray("Content-Length: 19\r\nContent-Length: 19\r\n") << 302;
    }
    void conflictingLengthsAreRefused() {
        QFETCH(QByteArray, lengths);
        QFETCH(int, status);
        rawhttp::Connection connection(service->port(), 5s);
        // The body "name=demo&pass=demo" is 19 bytes, so 19 is its true length.
        QVERIFY(connection.send("POST /~guest~/login/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                text(lengths) +
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Connection: close\r\n\r\nname=demo&pass=demo"));
        const auto answer = connection.readAnswer();
        QVERIFY(answer.complete);
        QCOMPARE(answer.status, status);
    }

    // The answer comes from the request's head alone: the body is never waited for.
    void hopelessRequestsAreAnsweredBeforeTheirBody_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("status");
        // 32 hex digits shaped like a session the service never issued.
        const QByteArray forged = "/0123456789abcdef0123456789abcdef";
        QTest::newRow("upload, forged session")
            << forged + "/cgi-bin/upload.cgi?sessid=1" << false << 403;
        QTest::newRow("upload, forged session, chunked")
            << forged + "/cgi-bin/upload.cgi?sessid=1" << true << 403;
        QTest::newRow("new album, forged session") << forged + "/ealbum.php" << false << 403;
        QTest::newRow("new album, forged session, chunked")
            << forged + "/ealbum.php" << true << 403;
        QTest::newRow("unknown path") << QByteArray("/nic/nikde.php") << false << 404;
        QTest::newRow("unknown path, chunked") << QByteArray("/nic/nikde.php") << true << 404;
    }
    void hopelessRequestsAreAnsweredBeforeTheirBody() {
        QFETCH(QByteArray, target);
        QFETCH(bool, chunked);
        QFETCH(int, status);
        rawhttp::Connection connection(service->port(), 5s);
        // A million bytes are announced, or a chunked body is begun, but no body byte is sent, so
        // only an answer decided from the head can arrive.
        const std::string length =
            chunked ? "Transfer-Encoding: chunked\r\n" : "Content-Length: 1000000\r\n";
        QVERIFY(connection.send("POST " + text(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                length + "Content-Type: multipart/form-data; boundary=b\r\n\r\n"));
        const auto answer = connection.readAnswer();
        QVERIFY2(answer.complete, "no answer without the body");
        QCOMPARE(answer.status, status);
    }

    void headersAreCapped_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<int>("status");
        // The rows are an ordinary head, many short lines, one 20000-byte line, and a flood of
        // 200000 lines, several megabytes in all.
        QTest::newRow("usual") << 12 << 40 << 200;
        QTest::newRow("many lines") << 1000 << 20 << 431;
        QTest::newRow("one long line") << 1 << 20000 << 431;
        QTest::newRow("flood") << 200000 << 30 << 431;
    }
    void headersAreCapped() {
        QFETCH(int, lines);
        QFETCH(int, lineLength);
        QFETCH(int, status);
        rawhttp::Connection connection(service->port());
        std::string head = "GET /export/kategorie.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int i = 0; i < lines; ++i) {
            head += "X-" + std::to_string(i) + ": " + std::string(lineLength, 'h') + "\r\n";
        }
        const bool sentAll = connection.send(head + "Connection: close\r\n\r\n");
        const auto answer = connection.readAnswer();
        // A flood may be cut off before all of it is sent; then the answer still says why.
        QVERIFY2(answer.status == status || (status != 200 && !sentAll && !answer.complete),
                 qPrintable(QString::number(answer.status)));
        // After each row, the shared service still answers a normal request.
        QCOMPARE(service->client().get("/export/kategorie.php").status, 200L);
    }

    void slowAndIdleClientsDoNotHoldUpOthers() {
        // Short request and idle timeouts, so the closes checked at the end fit within the
        // 10-second waits.
        ServiceFixture quick({"--request-timeout", "2", "--idle-timeout", "1"});
        QVERIFY2(quick.ok(), qPrintable(quick.errorText()));
        const int port = quick.port();
        std::vector<rawhttp::Connection> idle;
        // 24 connections that never send anything.
        for (int i = 0; i < 24; ++i) {
            idle.emplace_back(port);
        }
        std::vector<rawhttp::Connection> browsers;
        // 8 keep-alive connections, each answered once and then left open.
        for (int i = 0; i < 8; ++i) {
            browsers.emplace_back(port);
            browsers.back().send("GET /export/kategorie.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QCOMPARE(browsers.back().readAnswer().status, 200);
        }
        std::vector<rawhttp::Connection> drippers;
        for (int i = 0; i < 16; ++i) {
            drippers.emplace_back(port);
            // 16 heads left unfinished inside a header value; the thread below adds one byte to
            // each every 200 ms, so they stay active but never complete.
            drippers.back().send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        }
        std::atomic<bool> dripping{true};
        std::thread drip([&] {
            while (dripping) {
                for (auto& dripper : drippers) {
                    dripper.send("a");
                }
                std::this_thread::sleep_for(200ms);
            }
        });
        // Everyone else is answered all the while, and quickly.
        for (int i = 0; i < 8; ++i) {
            // Meanwhile, eight new HTTP/1.0 requests spaced 300 ms apart must each be answered
            // completely within 5 seconds.
            const auto answer = rawhttp::exchange(
                port, "GET /export/kategorie.php HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 5s);
            QVERIFY2(answer.complete && answer.status == 200, qPrintable(QString::number(i)));
            std::this_thread::sleep_for(300ms);
        }
        dripping = false;
        drip.join();
        // The drippers got their request time, the idle ones their silence, and no more.
        for (auto& dripper : drippers) {
            // Once the dripping stops, the service must itself close every held connection within
            // 10 seconds.
            QVERIFY(dripper.closedByServerWithin(10s));
        }
        for (auto& connection : idle) {
            QVERIFY(connection.closedByServerWithin(10s));
        }
        for (auto& browser : browsers) {
            QVERIFY(browser.closedByServerWithin(10s));
        }
    }

    void manySimultaneousClientsAreAllAnswered() {
        constexpr int clients = 200;
        std::atomic<int> answered{0};
        std::atomic<int> waiting{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&] {
                // Each thread spins until all 200 have started, so the connections are made at
                // nearly the same moment.
                ++waiting;
                while (waiting < clients) {
                    std::this_thread::yield();
                }
                const auto answer =
                    rawhttp::exchange(service->port(),
                                      "GET /export/kategorie.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                      "Connection: close\r\n\r\n",
                                      20s);
                if (answer.complete && answer.status == 200) {
                    ++answered;
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        // Every client must get a complete 200 within 20 seconds.
        QCOMPARE(answered.load(), clients);
    }

    // The account stands just below its limit; of many parallel uploads only one may start.
    void parallelUploadsCannotOverrunTheDataLimit() {
        constexpr int limit = 1024 * 1024;
        ServiceFixture limited({"--data-limit", QString::number(limit)});
        QVERIFY2(limited.logInDemo(), qPrintable(limited.errorText()));
        const QByteArray sid = limited.demoSession();
        // The first photo takes limit - 100 = 1048476 bytes, leaving 100 bytes free.
        const QByteArray first = photoOfSize(limit - 100);
        QCOMPARE(limited.upload(sid, 1, publicAlbum, first).status, 200L);

        const QByteArray photo = photoOfSize(512 * 1024);
        std::atomic<int> accepted{0};
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 12; ++i) {
            threads.emplace_back([&, i] {
                // Stamps 100 to 111 keep the twelve uploads apart from each other and from stamp
                // 1.
                const long status = limited.upload(sid, 100 + i, publicAlbum, photo).status;
                (status == 200 ? accepted : status == 403 ? refused : accepted)++;
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        // Exactly one upload is taken and eleven get 403, so the stored total is 1048476 + 524288
        // = 1572764 bytes in two files.
        QCOMPARE(accepted.load(), 1);
        QCOMPARE(refused.load(), 11);
        QCOMPARE(limited.dataLimit(sid).first, first.size() + photo.size());
        QCOMPARE(limited.storedFileCount(), 2);
    }

    void filesNoRecordNamesAreRemovedAtStart() {
        ServiceFixture crashed;
        QVERIFY2(crashed.logInDemo(), qPrintable(crashed.errorText()));
        const QByteArray sid = crashed.demoSession();
        QVERIFY(crashed.uploadDescribed(sid, 1, publicAlbum, "Zustane") > 0);
        // Left pending: uploaded, but never finished with uploadDone().
        QCOMPARE(crashed.upload(sid, 2, publicAlbum, samplePng()).status, 200L); // pending
        crashed.process().stop();
        const QString photos = crashed.dataDir() + "/photos/";
        // With the service stopped, two files with no record are written: one with a finished
        // file's name and one with a .part name.
        for (const char* orphan : {"0123456789abcdef0123456789abcdef.png",
                                   "fedcba9876543210fedcba9876543210.jpg.part"}) {
            QFile file(photos + orphan);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(samplePng());
        }
        // Two real files plus the two orphans.
        QCOMPARE(crashed.storedFileCount(), 4);

        QVERIFY(crashed.restart());
        // At start the orphans are removed, while the finished upload and the pending one keep
        // their files.
        QCOMPARE(crashed.storedFileCount(), 2);
        QVERIFY(!QFile::exists(photos + "0123456789abcdef0123456789abcdef.png"));
        // The pending upload can still be finished after the restart, so both photos then show on
        // the front page.
        QCOMPARE(crashed.uploadDone(sid, 2).toLongLong() > 0, true);
        const auto files = photoFilesShownBy(crashed.client().get("/").body);
        QCOMPARE(files.size(), 2);
        for (const auto& file : files) {
            QCOMPARE(crashed.client().get("/photo/" + file).body, samplePng());
        }
    }

    void requestLogShowsNoSessionAndOneLinePerRequest() {
        ServiceFixture logged;
        QVERIFY2(logged.ok(), qPrintable(logged.errorText()));
        const QString log = logged.dataDir() + "/requests.log";
        // The fixture's process is started again, this time with its request log written to a file
        // in the data folder.
        QVERIFY(logged.process().start(logged.dataDir(), {}, log));
        QVERIFY2(logged.logInDemo(), qPrintable(logged.errorText()));
        const QByteArray sid = logged.demoSession();
        // The targets are the real session, the session plus one character, the session with an
        // encoded NUL, the session cut to 20 characters, and an encoded CRLF trying to inject a
        // forged log line, followed by routes that carry no session.
        const QList<QByteArray> targets = {
            "/" + sid + "/export/init.php",
            "/" + sid + "x/export/init.php",
            "/" + sid + "%00/export/limit.php",
            "/" + sid.left(20) + "/photos.php?aid=1",
            "/x%0D%0AGET%20/forged%20200%0D%0A/y",
            // The service's own routes stay readable.
            "/export/alba.php?nick=demo",
            "/uploader/newestversion.php",
            "/photo/nic.png",
            "/registr.php",
            "/demo",
        };
        for (const auto& target : targets) {
            rawhttp::exchange(logged.port(),
                              "GET " + text(target) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        }
        logged.process().stop();
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // Nothing after the session's first four characters may appear anywhere in the log.
        QVERIFY2(!written.contains(sid.mid(4)), written.constData());
        QVERIFY(written.contains("POST /~guest~/login/index.php 302\n"));
        // A session segment is logged as its first four characters followed by an ellipsis.
        QVERIFY2(written.contains("GET /" + sid.left(4) + "…/export/init.php "),
                 written.constData());
        for (const char* readable : {"GET /export/alba.php ", "GET /uploader/newestversion.php ",
                                     "GET /photo/nic.png ", "GET /registr.php ", "GET /demo "})
            QVERIFY2(written.contains(readable), written.constData());
        for (const QByteArray& line : written.split('\n')) {
            // The encoded CRLF must not start a log line of its own.
            QVERIFY2(!line.startsWith("GET /forged"), written.constData());
        }
        // One line per request: the login from logInDemo() plus one for each target.
        QCOMPARE(written.count("\n"), targets.size() + 1);
    }

    // The uploader asks for "gzip,deflate" but reads the answers as they are.
    void answersAreNotCompressed() {
        const ServiceReply taken = service->upload(demo, ++nextStamp, publicAlbum, samplePng());
        QCOMPARE(taken.status, 200L);
        // The texts are compared byte for byte as Windows-1250, which a compressed answer would
        // not match.
        QCOMPARE(taken.body, QByteArray("Fotka p\xF8ijata."));
        // 32 hex digits the service never issued as a session are refused with 403 and this text.
        const ServiceReply refused = service->upload("0123456789abcdef0123456789abcdef",
                                                     ++nextStamp, publicAlbum, samplePng());
        QCOMPARE(refused.status, 403L);
        QCOMPARE(refused.body, QByteArray("Neplatn\xE1 relace nebo ciz\xED album."));
    }
};

QTEST_GUILESS_MAIN(ServiceRobustnessTest)
#include "tst_local_service_robustness.moc"
