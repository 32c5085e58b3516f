/*
 * Tests for logging in to a locally started service, the sessions that logging in creates, and the
 * figures tied to each session. The slot that runs first stops the shared fixture's process, adds
 * an account, and starts it again, so every later slot using `service` can rely on that account
 * and on the built-in demo account. Both accepted and refused logins answer 302; they differ only
 * in the first path segment of the Location, which is a 32-digit lowercase hex token for an
 * accepted login and the guest segment otherwise. Slots that need other start options, or that
 * must not disturb the shared data, start their own `ServiceFixture`.
 */
#include "service_fixture.h"
#include "upload_body.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// True only for exactly 32 lowercase hex digits, because the pattern is anchored at both ends:
// "abc", uppercase hex and a 33-digit string all fail. Each byte maps to one character through
// Latin-1, so bytes above 0x7F can never match.
bool isSessionSegment(const QByteArray& segment) {
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{32}$"));
    return token.match(QString::fromLatin1(segment)).hasMatch();
}

} // namespace

// Login, the session and the figures that go with it.
class ServiceSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> service;

private slots:
    // The account is added while the process is stopped, and the restart then makes the running
    // service see it. Adding the same nick a second time must fail, even with a different
    // password.
    void initTestCase() {
        service = std::make_unique<ServiceFixture>();
        QVERIFY2(service->ok(), qPrintable(service->errorText()));
        service->process().stop();
        QVERIFY(service->addAccount("jana", "heslo123"));
        QVERIFY(!service->addAccount("jana", "jine-heslo")); // a nick is taken once
        QVERIFY(service->restart());
    }

    // The nick is matched without regard to case, but the password is not ("Demo" is refused). The
    // escaped-characters row passes '&', '=' and '+' through formEncoded; it expects an ordinary
    // refusal, not a 400, which shows the escaped body was parsed.
    void loginAnswersWithSessionInLocation_data() {
        QTest::addColumn<QByteArray>("nick");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("demo account") << QByteArray("demo") << QByteArray("demo") << true;
        QTest::newRow("nick in other case") << QByteArray("DEMO") << QByteArray("demo") << true;
        QTest::newRow("added account") << QByteArray("jana") << QByteArray("heslo123") << true;
        QTest::newRow("wrong password") << QByteArray("demo") << QByteArray("Demo") << false;
        QTest::newRow("empty password") << QByteArray("demo") << QByteArray() << false;
        QTest::newRow("unknown nick") << QByteArray("nikdo") << QByteArray("demo") << false;
        QTest::newRow("escaped characters") << QByteArray("de&mo") << QByteArray("a=b+c") << false;
    }
    void loginAnswersWithSessionInLocation() {
        QFETCH(QByteArray, nick);
        QFETCH(QByteArray, password);
        QFETCH(bool, accepted);
        // Exactly the uploader's bytes: HTTP/1.0, its odd headers, the closing CR LF.
        const QByteArray body =
            "js=0&name=" + formEncoded(nick) + "&pass=" + formEncoded(password) + "&x=1&y=1\r\n";
        const ServiceReply reply =
            service->client().post("/~guest~/login/index.php", body,
                                   "application/x-www-form-urlencoded", {"Accept-Encoding: s"});
        // A wrong login also gets 302 and a body, so the outcome can only be told apart by the
        // Location.
        QCOMPARE(reply.status, 302L);
        QVERIFY(!reply.body.isEmpty());
        // The Location must be absolute and name the fixture's own port.
        QVERIFY2(reply.location.startsWith(
                     "http://127.0.0.1:" + QByteArray::number(service->port()) + "/"),
                 reply.location.constData());
        const QByteArray segment = firstPathSegment(reply.location);
        if (accepted) {
            QVERIFY2(isSessionSegment(segment), segment.constData());
        } else {
            // A refused login sends the client back to the guest area.
            QCOMPARE(segment, QByteArray("~guest~"));
        }
    }

    // Two logins to the same account must get two different tokens, so a session is never handed
    // out twice.
    void everyLoginGetsItsOwnSession() {
        const QByteArray first = service->logIn("demo", "demo");
        const QByteArray second = service->logIn("demo", "demo");
        QVERIFY(isSessionSegment(first));
        QVERIFY(isSessionSegment(second));
        QVERIFY(first != second);
    }

    // The account is made through the registration page rather than the fixture. It must then log
    // in with its own password, and a wrong password must give an empty result.
    void czechNickRegisteredOnThePageLogsIn() {
        const QByteArray nick("Ji\xF8\xED"); // Jiří in Windows-1250
        const ServiceReply registered = service->client().post(
            "/registr.php", "nick=" + formEncoded(nick) + "&pass=tajne1&pass2=tajne1",
            "application/x-www-form-urlencoded");
        QCOMPARE(registered.status, 200L);
        QVERIFY2(registered.body.contains("je založen"), registered.body.constData());
        const QByteArray sid = service->logIn(nick, "tajne1");
        QVERIFY(isSessionSegment(sid));
        QVERIFY(service->logIn(nick, "tajne2").isEmpty());
        // The uploader puts the nick into the album list's query as it is, unencoded.
        QCOMPARE(service->createAlbum(sid, "Moje").status, 302L);
        const QByteArray albums = service->client().get("/export/alba.php?nick=" + nick).body;
        // A freshly registered account has only the one album just made, so the list must be
        // exactly one line ending in a tab, the name and a newline.
        QVERIFY2(albums.endsWith("\tMoje\n") && albums.count('\n') == 1, albums.constData());
    }

    // Malformed escapes, a missing pass field and an empty body must be refused with 400 and no
    // Location. This is unlike a wrong password, which still gets a 302.
    void brokenLoginBodyIsRefused_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("bad escape") << QByteArray("js=0&name=de%ZZmo&pass=demo&x=1&y=1\r\n");
        QTest::newRow("cut escape") << QByteArray("js=0&name=demo&pass=demo%4\r\n");
        QTest::newRow("no password") << QByteArray("js=0&name=demo&x=1&y=1\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void brokenLoginBodyIsRefused() {
        QFETCH(QByteArray, body);
        const ServiceReply reply = service->client().post("/~guest~/login/index.php", body,
                                                          "application/x-www-form-urlencoded");
        QCOMPARE(reply.status, 400L);
        QVERIFY(reply.location.isEmpty());
    }

    // The "LIVE" row is a marker that is swapped for a real token at run time, because a live
    // token exists only after a login. A well-formed but unknown token, the guest segment and a
    // non-token all get 403.
    void sessionCheckAnswers_data() {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<long>("status");
        QTest::newRow("live session") << QByteArray("LIVE") << 200L;
        QTest::newRow("unknown token") << QByteArray("0123456789abcdef0123456789abcdef") << 403L;
        QTest::newRow("guest") << QByteArray("~guest~") << 403L;
        QTest::newRow("not a token") << QByteArray("abc") << 403L;
    }
    void sessionCheckAnswers() {
        QFETCH(QByteArray, segment);
        QFETCH(long, status);
        if (segment == "LIVE") {
            segment = service->logIn("demo", "demo");
        }
        // Both export endpoints must give the same verdict for the same segment.
        QCOMPARE(service->client().get("/" + segment + "/export/init.php").status, status);
        QCOMPARE(service->client().get("/" + segment + "/export/limit.php").status, status);
    }

    // Uses its own fixture, so the short lifetime does not touch the shared service. The 5.5 s
    // sleep must outlast the lifetime of 4.
    void sessionEndsAfterItsLifetime() {
        // Long enough that a loaded machine still reaches the first request in time.
        ServiceFixture shortLived({"--session-lifetime", "4"});
        QVERIFY2(shortLived.logInDemo(), qPrintable(shortLived.errorText()));
        const QByteArray sid = shortLived.demoSession();
        QCOMPARE(shortLived.client().get("/" + sid + "/export/init.php").status, 200L);
        QThread::msleep(5500);
        QCOMPARE(shortLived.client().get("/" + sid + "/export/init.php").status, 403L);
        // Once the session has expired, the limit figures come back as -1/-1 and an upload is
        // refused. A new login for the same account must still work.
        QCOMPARE(shortLived.dataLimit(sid), (QPair<qint64, qint64>(-1, -1)));
        QCOMPARE(shortLived.upload(sid, 1, 1, samplePng()).status, 403L);
        QVERIFY(isSessionSegment(shortLived.logIn("demo", "demo")));
    }

    // The added account starts at 0 bytes used against 104857600 (100 × 1024 × 1024). After one
    // upload, the used figure grows by exactly the photo's size and the limit stays the same.
    void dataLimitFiguresMoveAfterUpload() {
        const QByteArray sid = service->logIn("jana", "heslo123");
        QVERIFY(service->createAlbum(sid, "Limit").status == 302);
        const qint64 album = service->albumId("jana", "Limit");
        const auto before = service->dataLimit(sid);
        QCOMPARE(before, (QPair<qint64, qint64>(0, 100 * 1024 * 1024)));

        const QByteArray photo = samplePng();
        QCOMPARE(service->upload(sid, 4711, album, photo).status, 200L);
        QCOMPARE(service->dataLimit(sid), (QPair<qint64, qint64>(photo.size(), before.second)));
        // The other account's figures stay where they were.
        QCOMPARE(service->dataLimit(service->logIn("demo", "demo")).first, 0);
    }

    // With a limit of 100, the first upload is accepted because 0 bytes were used when it began,
    // even though the photo is larger than 100 bytes. Used then exceeds the limit, so the second
    // upload gets 403, its completion answer is "0", and the used figure does not move.
    void uploadIsRefusedOnceTheLimitIsReached() {
        ServiceFixture small({"--data-limit", "100"});
        QVERIFY2(small.logInDemo(), qPrintable(small.errorText()));
        const QByteArray sid = small.demoSession();
        const QByteArray photo = samplePng();
        QVERIFY(photo.size() > 100);
        QCOMPARE(small.upload(sid, 1, 1, photo).status, 200L); // under the limit when it began
        QCOMPARE(small.dataLimit(sid), (QPair<qint64, qint64>(photo.size(), 100)));
        QCOMPARE(small.upload(sid, 2, 1, photo).status, 403L);
        QCOMPARE(small.uploadDone(sid, 2), QByteArray("0"));
        QCOMPARE(small.dataLimit(sid).first, photo.size());
    }

    // "FRONT" is a marker that is swapped for the fixture's own address, because the port is known
    // only once the fixture has started.
    void newestVersionIsTwoTokens_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("defaults") << QStringList() << QByteArray("1.0.0.1") << QByteArray("FRONT");
        QTest::newRow("settings") << QStringList{"--newest-version", "1.2.0.7", "--download-url",
                                                 "http://127.0.0.1/setup.exe"}
                                  << QByteArray("1.2.0.7")
                                  << QByteArray("http://127.0.0.1/setup.exe");
    }
    void newestVersionIsTwoTokens() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, address);
        ServiceFixture versioned(arguments);
        QVERIFY2(versioned.ok(), qPrintable(versioned.errorText()));
        if (address == "FRONT") {
            address = "http://127.0.0.1:" + QByteArray::number(versioned.port()) + "/";
        }
        const ServiceReply reply = versioned.client().get("/uploader/newestversion.php");
        QCOMPARE(reply.status, 200L);
        // simplified() squeezes the whitespace, so the answer must be exactly two
        // whitespace-separated tokens: the version, then the address.
        QCOMPARE(reply.body.simplified().split(' '), (QList<QByteArray>{version, address}));
    }

    // A version containing a blank would break the two-token answer, so the service must refuse to
    // start with one.
    void versionWithBlanksIsRefusedAtStart() {
        ServiceFixture refused({"--newest-version", "1.0 beta"});
        QVERIFY(!refused.ok());
    }

    // Uses its own fixture, so the restart leaves the shared service alone. Everything captured
    // before the restart must read the same after it: the session, the album id, the limit
    // figures, the photo's description, and the stored file's bytes.
    void dataSurvivesRestart() {
        ServiceFixture restarted;
        QVERIFY2(restarted.logInDemo(), qPrintable(restarted.errorText()));
        const QByteArray sid = restarted.demoSession();
        QCOMPARE(restarted.createAlbum(sid, "Hory 2024").status, 302L);
        const qint64 album = restarted.albumId("demo", "Hory 2024");
        // Returns the new photo's id, which must be positive.
        const qint64 photo = restarted.uploadDescribed(sid, 99, album, "Sn\xEDh", "hory");
        QVERIFY(photo > 0);
        const auto figures = restarted.dataLimit(sid);

        QVERIFY(restarted.restart());
        QCOMPARE(restarted.client().get("/" + sid + "/export/init.php").status, 200L);
        QCOMPARE(restarted.albumId("demo", "Hory 2024"), album);
        QCOMPARE(restarted.dataLimit(sid), figures);
        const ServiceReply page =
            restarted.client().get("/" + sid + "/photos.php?aid=" + QByteArray::number(album));
        QVERIFY2(page.body.contains("Sníh"), page.body.constData());
        // The photos page must list exactly one file, and fetching that file must give back
        // samplePng() byte for byte.
        const auto files = photoFilesShownBy(page.body);
        QCOMPARE(files.size(), 1);
        const ServiceReply file = restarted.client().get("/" + sid + "/photo/" + files.first());
        QCOMPARE(file.status, 200L);
        QCOMPARE(file.body, samplePng());
        QVERIFY(isSessionSegment(restarted.logIn("demo", "demo")));
    }
};

// The test runs with no GUI application object.
QTEST_GUILESS_MAIN(ServiceSessionTest)
#include "tst_local_service_session.moc"
