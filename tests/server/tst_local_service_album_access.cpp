/*
 * Checks, against a service of its own, that an album created with a password stores that password
 * hashed, is listed to visitors as protected, and opens only to the right password. The right
 * password is answered with a redirect and a cookie for that one album. initTestCase() logs in
 * demo, creates the protected album, uploads one described photo and records the stored file name
 * shown on the owner's page; all later tests share that album, photo and service. enter() posts
 * the password form to the public album page, as a visitor would.
 */
#include "service_fixture.h"

#include <QTest>

#include <memory>

// A password-protected album made by the uploader, seen by visitors of the service's pages.
class ServiceAlbumAccessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> service;
    QByteArray demo;
    qint64 album = 0;
    QByteArray photoFile;

    // The password is sent already form-encoded, so callers pass percent escapes and + for spaces.
    ServiceReply enter(const QByteArray& password) const {
        return service->client().post("/demo?aid=" + QByteArray::number(album), "heslo=" + password,
                                      "application/x-www-form-urlencoded");
    }

private slots:
    void initTestCase() {
        service = std::make_unique<ServiceFixture>();
        QVERIFY2(service->logInDemo(), qPrintable(service->errorText()));
        demo = service->demoSession();
        // "Léto u Žďáru & spol" with the password "tajné heslo", as the uploader sends them.
        const QByteArray name("L\xE9to u \x8E\xEF\xE1ru & spol");
        // The access value carries a second field, so the form becomes access_default=8&pass=...,
        // where the password's é is the Windows-1250 escape %E9.
        QCOMPARE(service->createAlbum(demo, name, "8&pass=tajn%E9+heslo").status, 302L);
        // The album is found through demo's export list, using the same Windows-1250 name bytes.
        album = service->albumId("demo", name);
        QVERIFY(album > 0);
        QVERIFY(service->uploadDescribed(demo, 1, album, "Hory") > 0);
        // The file name is taken from the owner's session page, which shows the photo without a
        // password, so the visitor tests have a real file to ask for.
        const auto files =
            photoFilesShownBy(service->client()
                                  .get("/" + demo + "/photos.php?aid=" + QByteArray::number(album))
                                  .body);
        QCOMPARE(files.size(), 1);
        photoFile = files.first();
    }

    void thePasswordIsStoredHashed() {
        const QByteArray hash = service->storedAlbumPasswordHash(album);
        // The hash itself is the failure message, so a wrong format shows up as it was stored.
        QVERIFY2(hash.startsWith("$argon2id$"), hash.constData());
        // No part of the clear password may survive in the stored value.
        QVERIFY(!hash.contains("tajn"));
    }

    void visitorsSeeTheAlbumListedAndAskedForThePassword() {
        const QByteArray list = service->client().get("/demo").body;
        // The listing is UTF-8 HTML: the Windows-1250 name comes back converted and the & comes
        // back escaped.
        QVERIFY2(list.contains("Léto u Žďáru &amp; spol</a> <span class=\"meta\">(chráněno "
                               "heslem)"),
                 list.constData());
        QVERIFY(list.contains("href=\"/demo?aid=" + QByteArray::number(album) + "\""));

        const ServiceReply page = service->client().get("/demo?aid=" + QByteArray::number(album));
        QCOMPARE(page.status, 200L);
        QVERIFY(page.body.contains("type=\"password\""));
        QVERIFY(photoFilesShownBy(page.body).isEmpty());
        // Without a grant cookie, even the exact stored file name gets 404.
        QCOMPARE(service->client().get("/photo/" + photoFile).status, 404L);
    }

    // The done step sends a visitor to the nick's page: with every photo in a
    // protected album, the page shows the album as a locked entry and says
    // where the photos are, not that there are none.
    void aNickWithOnlyProtectedPhotosShowsWhereTheyAre() {
        // Jana gets her own album, Rodina, with the password tajne and a photo named Babicka, a
        // name that must not leak.
        QVERIFY(service->addAccount("jana", "heslo123"));
        const QByteArray jana = service->logIn("jana", "heslo123");
        QVERIFY(!jana.isEmpty());
        QCOMPARE(service->createAlbum(jana, "Rodina", "8&pass=tajne").status, 302L);
        const qint64 rodina = service->albumId("jana", "Rodina");
        QVERIFY(service->uploadDescribed(jana, 1, rodina, "Babicka") > 0);

        const ServiceReply page = service->client().get("/jana");
        QCOMPARE(page.status, 200L);
        // The locked entry links to the nick's album page.
        QVERIFY2(page.body.contains("<li class=\"locked\">🔒 <a href=\"/jana?aid=" +
                                    QByteArray::number(rodina) + "\">Rodina</a>"),
                 page.body.constData());
        QVERIFY(photoFilesShownBy(page.body).isEmpty());
        QVERIFY(!page.body.contains("Babicka")); // names stay behind the password
        QVERIFY(!page.body.contains("Zatím tu nejsou žádné fotky."));
        QVERIFY(page.body.contains("Fotky v albech chráněných heslem se ukážou po zadání hesla"));
    }

    void aWrongPasswordOpensNothing_data() {
        QTest::addColumn<QByteArray>("password");
        // The rows are the password with a plain e in place of é, an empty password, and the right
        // password in upper case, so a match must be exact and case-sensitive.
        QTest::newRow("wrong") << QByteArray("tajne+heslo");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("case") << QByteArray("TAJN%C3%89+HESLO");
    }
    void aWrongPasswordOpensNothing() {
        QFETCH(QByteArray, password);
        const ServiceReply reply = enter(password);
        // A refusal is a 403 with the error text and no cookie.
        QCOMPARE(reply.status, 403L);
        QVERIFY(reply.setCookie.isEmpty());
        QVERIFY(reply.body.contains("Nesprávné heslo."));
    }

    void theRightPasswordOpensTheAlbumAndItsPhotos_data() {
        QTest::addColumn<QByteArray>("password");
        // The same password must be accepted in both encodings a client may send.
        QTest::newRow("UTF-8 from a browser") << QByteArray("tajn%C3%A9+heslo");
        QTest::newRow("Windows-1250") << QByteArray("tajn%E9+heslo");
    }
    void theRightPasswordOpensTheAlbumAndItsPhotos() {
        QFETCH(QByteArray, password);
        const ServiceReply entered = enter(password);
        // Success is a 303 back to the album page, plus a cookie named after the album's id.
        QCOMPARE(entered.status, 303L);
        QCOMPARE(entered.location, "/demo?aid=" + QByteArray::number(album));
        QVERIFY(entered.setCookie.startsWith("album" + QByteArray::number(album) + "="));

        // An unrelated cookie comes first, so the service has to find the grant inside a longer
        // Cookie header.
        const QByteArray cookie = "Cookie: other=1; " + entered.setCookie;
        const ServiceReply page =
            service->client().get("/demo?aid=" + QByteArray::number(album), {cookie});
        QCOMPARE(page.status, 200L);
        // With the grant, the page shows exactly the one photo and the file itself is served.
        QCOMPARE(photoFilesShownBy(page.body), QList<QByteArray>{photoFile});
        QCOMPARE(service->client().get("/photo/" + photoFile, {cookie}).status, 200L);
    }

    void aGrantOpensOnlyItsOwnAlbum() {
        const ServiceReply entered = enter("tajn%E9+heslo");
        QByteArray forged = entered.setCookie;
        // Replacing the last character of the cookie (0 becomes 1, anything else becomes 0) forges
        // a grant that differs from the real one in a single place.
        forged.chop(1);
        forged.append(entered.setCookie.endsWith('0') ? '1' : '0');
        QCOMPARE(service->client().get("/photo/" + photoFile, {"Cookie: " + forged}).status, 404L);

        // The same value under another album's name opens nothing either.
        const QByteArray value = entered.setCookie.mid(entered.setCookie.indexOf('='));
        // A second protected album, with a different password.
        QCOMPARE(service->createAlbum(demo, "Druh\xE9", "8&pass=jine").status, 302L);
        const qint64 other = service->albumId("demo", "Druh\xE9");
        const ServiceReply page =
            service->client().get("/demo?aid=" + QByteArray::number(other),
                                  {"Cookie: album" + QByteArray::number(other) + value});
        QVERIFY(page.body.contains("type=\"password\""));
    }

    void privateAlbumsHaveNoPasswordPage() {
        // Demo's "Rodina" is private: nothing to enter a password for.
        QCOMPARE(service->client().get("/demo?aid=2").status, 404L);
        QCOMPARE(service->client()
                     .post("/demo?aid=2", "heslo=x", "application/x-www-form-urlencoded")
                     .status,
                 404L);
        // Posting a password to album 1, which has no password, also gets 404.
        QCOMPARE(service->client()
                     .post("/demo?aid=1", "heslo=x", "application/x-www-form-urlencoded")
                     .status,
                 404L);
    }
};

QTEST_GUILESS_MAIN(ServiceAlbumAccessTest)
#include "tst_local_service_album_access.moc"
