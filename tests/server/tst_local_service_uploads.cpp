/*
 * Runs a local photo service through its HTTP pages, album form, upload and description requests,
 * and checks status codes, stored files, the data limit and the HTML shown. Most slots share one
 * ServiceFixture, prepared once in initTestCase with the demo session and a second account that
 * owns one album. Slots that need a known starting state, an altered database or other startup
 * options build their own fixture. State builds up across slots on the shared fixture, so checks
 * compare before with after rather than absolute counts, and each upload takes a fresh stamp from
 * nextStamp. Data-driven slots take their rows from the matching _data function.
 */
#include "service_fixture.h"
#include "upload_body.h"

#include <QTest>

#include <memory>

namespace {

// Ids of the demo account's two albums. Later slots rely on 1 being public and 2 private:
// /demo?aid=1 is shown, while /demo?aid=2 answers 404.
constexpr qint64 demoPublicAlbum = 1;  // "Dovolená", made at first start
constexpr qint64 demoPrivateAlbum = 2; // "Rodina"

} // namespace

// Albums, categories, the three upload requests, who may do what, and the pages.
class ServiceUploadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> service;
    // Session ids returned by the fixture. Per-session pages take them as the first path segment,
    // e.g. "/" + demo + "/photos.php?aid=1".
    QByteArray demo;
    QByteArray jana;
    qint64 janaAlbum = 0;
    // Source of upload stamps. Slots pre-increment it, so the first stamp used is 1001. Pending
    // uploads are reached through session and stamp, and a fresh stamp per upload keeps uploadDone
    // from finding one left by an earlier slot.
    qint64 nextStamp = 1000;

    // Returns only the body and ignores the status. Slots that check a status call client()
    // themselves.
    QByteArray page(const QByteArray& target) const { return service->client().get(target).body; }

private slots:
    // Runs once before all other slots, and if a check here fails, Qt Test runs none of the test
    // slots. The second account's album is created by a form post that answers a 302 redirect, and
    // its id is then looked up by owner and name.
    void initTestCase() {
        service = std::make_unique<ServiceFixture>();
        QVERIFY2(service->addAccounts({{"jana", "heslo123"}}) && service->logInDemo(),
                 qPrintable(service->errorText()));
        demo = service->demoSession();
        jana = service->logIn("jana", "heslo123");
        QVERIFY(!jana.isEmpty());
        QCOMPARE(service->createAlbum(jana, "Janina alba").status, 302L);
        janaAlbum = service->albumId("jana", "Janina alba");
        QVERIFY(janaAlbum > 0);
    }

    // Uses its own fixture so that the demo account has only its two starting albums and the new
    // one gets id 3, whatever other slots did. The export gives each album as id, tab, name and
    // line feed, in id order. The name's non-ASCII bytes pass through unchanged as windows-1250,
    // and the content type names that charset.
    void albumListIsWindows1250Lines() {
        // Letters that are also hex digits are written as \x escapes, because a preceding \x
        // escape would otherwise swallow them.
        const QByteArray name("L\xE9to u \x8E\x64\xE1ru"); // Léto u Žďáru
        ServiceFixture fresh;
        QVERIFY2(fresh.logInDemo(), qPrintable(fresh.errorText()));
        const QByteArray sid = fresh.demoSession();
        const ServiceReply created = fresh.createAlbum(sid, name);
        QCOMPARE(created.status, 302L);
        QVERIFY(!created.body.isEmpty());
        const ServiceReply list = fresh.client().get(
            "/export/alba.php?nick=demo", {"Accept-Charset: windows-1250", "Accept-Encoding: s"});
        QCOMPARE(list.status, 200L);
        QVERIFY(list.contentType.contains("windows-1250"));
        QCOMPARE(list.body, QByteArray("1\tDovolen\xE1\n2\tRodina\n3\t") + name + "\n");
    }

    // An unknown nick still answers 200, with an empty body. Only a request without the nick
    // parameter is a 400.
    void albumListOfUnknownNickIsEmpty() {
        const ServiceReply list = service->client().get("/export/alba.php?nick=nikdo");
        QCOMPARE(list.status, 200L);
        QVERIFY(list.body.isEmpty());
        QCOMPARE(service->client().get("/export/alba.php").status, 400L);
    }

    // Only the first two lines are fixed, each as id, tab and windows-1250 name. The list may go
    // on, but its last line must still end with a line feed.
    void categoryListStartsWithCzechNames() {
        const ServiceReply list = service->client().get(
            "/export/kategorie.php", {"Accept-Charset: windows-1250", "Accept-Encoding: s"});
        QCOMPARE(list.status, 200L);
        QVERIFY2(list.body.startsWith("1\tP\xF8\xEDroda\n2\tLid\xE9\n"), list.body.constData());
        QVERIFY(list.body.endsWith('\n'));
    }

    // Bodies are URL-encoded as the form sends them, with %XX bytes in windows-1250 and a CRLF
    // after the last field. The rows show that access values 1, 0 and 8 are accepted, that 8 needs
    // a non-empty pass and that 5 is refused. They also show that a line break is allowed in the
    // comment but not in the name. %26 keeps an & inside the pass value instead of starting a new
    // field, and a%2 is an escape cut short.
    void newAlbumForm_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<long>("status");
        QTest::newRow("public") << QByteArray("name=Ve%F8ejn%E9&comment=a%0D%0Ab&access_default=1"
                                              "&_Button_Send=Odeslat\r\n")
                                << 302L;
        QTest::newRow("private") << QByteArray("name=Tajn%E9&comment=&access_default=0"
                                               "&_Button_Send=Odeslat\r\n")
                                 << 302L;
        QTest::newRow("with password") << QByteArray("name=Heslo&comment=&access_default=8&pass="
                                                     "t%26jne&_Button_Send=Odeslat\r\n")
                                       << 302L;
        QTest::newRow("password missing") << QByteArray("name=Bez&comment=&access_default=8&pass="
                                                        "&_Button_Send=Odeslat\r\n")
                                          << 400L;
        QTest::newRow("unknown access") << QByteArray("name=Divne&comment=&access_default=5"
                                                      "&_Button_Send=Odeslat\r\n")
                                        << 400L;
        QTest::newRow("empty name") << QByteArray("name=&comment=&access_default=1"
                                                  "&_Button_Send=Odeslat\r\n")
                                    << 400L;
        QTest::newRow("line break in name") << QByteArray("name=a%0Ab&comment=&access_default=1"
                                                          "&_Button_Send=Odeslat\r\n")
                                            << 400L;
        QTest::newRow("broken escape") << QByteArray("name=a%2&comment=&access_default=1"
                                                     "&_Button_Send=Odeslat\r\n")
                                       << 400L;
    }
    // The second account's album list is read before and after the post. A 302 must append exactly
    // one line at the end, leaving the older albums unchanged, and must redirect to the new
    // album's photos page. A refused post must leave the list byte for byte as it was. Comparing
    // before with after keeps the rows independent, even though each accepted row adds an album to
    // the shared fixture.
    void newAlbumForm() {
        QFETCH(QByteArray, body);
        QFETCH(long, status);
        const QByteArray before = service->client().get("/export/alba.php?nick=jana").body;
        const ServiceReply reply = service->client().post("/" + jana + "/ealbum.php", body,
                                                          "application/x-www-form-urlencoded");
        QCOMPARE(reply.status, status);
        const QByteArray after = service->client().get("/export/alba.php?nick=jana").body;
        if (status == 302) {
            QVERIFY(after.startsWith(before));
            QCOMPARE(after.count('\n'), before.count('\n') + 1);
            QVERIFY(reply.location.contains("/photos.php?aid="));
        } else {
            QCOMPARE(after, before);
        }
    }

    // A well-formed 32-hex session id that no login gave out. This form post is refused with 403,
    // while the GET pages in sessionPagesSendBrowserToLogin redirect to the login page instead.
    void newAlbumNeedsLiveSession() {
        const ServiceReply reply =
            service->client().post("/0123456789abcdef0123456789abcdef/ealbum.php",
                                   "name=X&comment=&access_default=1&_Button_Send=Odeslat\r\n",
                                   "application/x-www-form-urlencoded");
        QCOMPARE(reply.status, 403L);
    }

    // The name and keywords go out as windows-1250 bytes but are looked for as UTF-8 in the page,
    // so the service must convert between them. Category 1 must show by name, and the photo's
    // element must carry id="photo-<id>".
    void uploadDoneAndDescriptionLeaveDescribedPhoto() {
        const qint64 stamp = ++nextStamp;
        const ServiceReply uploaded = service->upload(demo, stamp, demoPublicAlbum, samplePng());
        QCOMPARE(uploaded.status, 200L);
        const QByteArray answer = service->uploadDone(demo, stamp);
        const qint64 photoId = answer.toLongLong();
        // Requires the answer to be exactly the decimal id. For example, "007" converts to 7 but
        // fails the comparison with "7".
        QVERIFY2(photoId > 0 && answer == QByteArray::number(photoId), answer.constData());
        // The pending upload became this photo; the same stamp has nothing more to give.
        QCOMPARE(service->uploadDone(demo, stamp), QByteArray("0"));

        const ServiceReply described = service->describe(
            demo, photoId, "L\xE9to 2005", "auto, krajina, \xF8\x65ka", 1, demoPublicAlbum);
        QCOMPARE(described.status, 302L);
        const QByteArray html = page("/" + demo + "/photos.php?aid=1");
        QVERIFY2(html.contains("Léto 2005"), html.constData());
        QVERIFY(html.contains("auto, krajina, řeka"));
        QVERIFY(html.contains("Příroda"));
        QVERIFY(html.contains("id=\"photo-" + QByteArray::number(photoId) + "\""));
    }

    // A photo's comment is kept and shown wherever the photo is, as text: what
    // looks like HTML in it stays letters, its line breaks stay.
    void descriptionCommentShowsAsText() {
        const qint64 photoId = service->uploadDescribed(demo, ++nextStamp, demoPublicAlbum, "x");
        QVERIFY(photoId > 0);
        // Západ <b>slunce</b> & "měsíc" <script>alert(1)</script> LF Druhý řádek
        const QByteArray comment = "Z\xE1pad <b>slunce</b> & \"m\xECs\xED"
                                   "c\" "
                                   "<script>alert(1)</script>\nDruh\xFD \xF8\xE1\x64\x65k";
        // The comment mixes HTML special characters, quotes and a line feed. It is given as the
        // last argument of describe.
        QCOMPARE(
            service->describe(demo, photoId, "Ve\xE8\x65r", "", 0, demoPublicAlbum, comment).status,
            302L);
        // Expected form: <, >, & and " become entities, the line feed stays a plain \n, and the
        // accented letters arrive as UTF-8.
        const QString shown = u"Západ &lt;b&gt;slunce&lt;/b&gt; &amp; &quot;měsíc&quot; "
                              "&lt;script&gt;alert(1)&lt;/script&gt;\nDruhý řádek"_qs;
        // The photo's comment as albumPhotos reports it is compared with the escaped form. If the
        // photo is missing, found stays empty, and the comparison fails as well.
        QString found;
        for (const AlbumPhoto& photo : service->albumPhotos(demo, demoPublicAlbum))
            if (photo.id == photoId)
                found = photo.comment;
        QCOMPARE(found, shown);
        const QByteArray id = "id=\"photo-" + QByteArray::number(photoId) + "\"";
        // Every page that lists this public photo must show the same escaped comment: the
        // session's album page and newest page, the front page, the public user page and the
        // public album page. None may contain the raw script tag.
        for (const QByteArray& target :
             {"/" + demo + "/photos.php?aid=1", "/" + demo + "/unewest.php", QByteArray("/"),
              QByteArray("/demo"), QByteArray("/demo?aid=1")}) {
            const QString html = QString::fromUtf8(page(target));
            QVERIFY2(html.contains(QString::fromUtf8(id)), target.constData());
            QVERIFY2(html.contains(shown), target.constData());
            QVERIFY2(!html.contains(u"<script>alert"_qs), target.constData());
        }
        // Described again without a comment: none is shown.
        QCOMPARE(service->describe(demo, photoId, "Ve\xE8\x65r", "", 0, demoPublicAlbum).status,
                 302L);
        // Describing without a comment clears the stored one rather than keeping the previous
        // text.
        QVERIFY(!page("/" + demo + "/photos.php?aid=1").contains("slunce"));
    }

    // Bounds: up to 8000 characters pass and 8001 are refused. Tab, CR and LF pass, while any
    // other control byte, such as 0x01, is refused.
    void commentsWithinTheirBounds_data() {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<long>("status");
        QTest::newRow("8000 characters") << QByteArray(8000, 'a') << 302L;
        QTest::newRow("8001 characters") << QByteArray(8001, 'a') << 400L;
        QTest::newRow("tab and line breaks") << QByteArray("a\tb\r\nc") << 302L;
        // The literal is split before b because b is a hex digit, and \x01b would be read as one
        // escape.
        QTest::newRow("another control character") << QByteArray("a\x01"
                                                                 "b")
                                                   << 400L;
    }
    // Each row describes its own new photo, so a refused row cannot leave a comment behind for the
    // next row.
    void commentsWithinTheirBounds() {
        QFETCH(QByteArray, comment);
        QFETCH(long, status);
        const qint64 photoId = service->uploadDescribed(demo, ++nextStamp, demoPublicAlbum, "x");
        QCOMPARE(service->describe(demo, photoId, "x", "", 0, demoPublicAlbum, comment).status,
                 status);
    }

    // A program that leaves the comment out describes its photos as before.
    void descriptionWithoutComment() {
        const qint64 photoId = service->uploadDescribed(demo, ++nextStamp, demoPublicAlbum, "x");
        // The description goes as a GET with every value in the query and no comment parameter. +
        // stands for a space and %XX for a windows-1250 byte, and the page must show the decoded
        // name as UTF-8.
        QCOMPARE(service->client()
                     .get("/" + demo + "/ephoto.php?pid=" + QByteArray::number(photoId) +
                          "&name=Bez+koment%E1%F8e&keywords=&access1=1&id_category=0&id_album=1")
                     .status,
                 302L);
        QVERIFY(QString::fromUtf8(page("/" + demo + "/photos.php?aid=1"))
                    .contains(u"Bez komentáře"_qs));
    }

    // A database an older service left, before photos had comments, is taken
    // over with its photos.
    void olderDatabaseGetsComments() {
        // Own fixture, because it gets stopped, has its database altered and is restarted.
        ServiceFixture older;
        QVERIFY2(older.ok(), qPrintable(older.errorText()));
        const QByteArray sid = older.logIn("demo", "demo");
        const qint64 oldPhoto = older.uploadDescribed(sid, 1, demoPublicAlbum, "Star\xE1");
        QVERIFY(oldPhoto > 0);
        // The schema is changed only after the service has stopped. Dropping the comment column
        // and setting user_version to 1 leaves the database as an older service would, and restart
        // has to bring it forward.
        older.process().stop();
        QVERIFY(older.changeDatabase(
            "ALTER TABLE photos DROP COLUMN comment; PRAGMA user_version = 1;"));
        QVERIFY2(older.restart(), qPrintable(older.errorText()));
        // Logs in anew after the restart and uses only that session from then on.
        const QByteArray again = older.logIn("demo", "demo");
        const qint64 newPhoto = older.uploadDescribed(again, 2, demoPublicAlbum, "Nov\xE1");
        QCOMPARE(older.describe(again, newPhoto, "Nov\xE1", "", 0, demoPublicAlbum, "popis").status,
                 302L);
        // The old photo must still be listed first, with its name and a null comment, while the
        // new photo keeps the comment it was given.
        const QList<AlbumPhoto> photos = older.albumPhotos(again, demoPublicAlbum);
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos[0].name, u"Stará"_qs);
        QCOMPARE(photos[0].comment, QString());
        QCOMPARE(photos[1].comment, u"popis"_qs);
    }

    // A description may name another album of the same owner. The photo then shows on that album's
    // page under its new name.
    void descriptionMovesPhotoToAnotherOwnAlbum() {
        const qint64 photoId = service->uploadDescribed(jana, ++nextStamp, janaAlbum, "prvni");
        QVERIFY(photoId > 0);
        QCOMPARE(service->createAlbum(jana, "Druhe").status, 302L);
        const qint64 second = service->albumId("jana", "Druhe");
        QCOMPARE(service->describe(jana, photoId, "presunuta", "", 0, second).status, 302L);
        QVERIFY(page("/" + jana + "/photos.php?aid=" + QByteArray::number(second))
                    .contains("presunuta"));
    }

    // A stamp that was never used answers "0". A negative stamp gets a different reply, one
    // starting with "status", and only its first six bytes are checked.
    void uploadDoneWithoutUploadAnswersZero() {
        QCOMPARE(service->uploadDone(demo, 424242), QByteArray("0"));
        QCOMPARE(service->uploadDone(demo, -1).left(6), QByteArray("status"));
    }

    // The second account tries, in turn, to upload into the demo album, to upload into an album id
    // that does not exist, to describe a demo photo into either account's album, and to move its
    // own photo into the demo album. Each attempt is a 403. The stored file count shows that
    // refused uploads keep no file, and the final page shows that no refused name reached the demo
    // album.
    void secondUserCannotUseFirstUsersAlbum() {
        const int filesBefore = service->storedFileCount();
        QCOMPARE(service->upload(jana, ++nextStamp, demoPublicAlbum, samplePng()).status, 403L);
        QCOMPARE(service->upload(jana, ++nextStamp, 999999, samplePng()).status, 403L);
        QCOMPARE(service->storedFileCount(), filesBefore);

        const qint64 demoPhoto =
            service->uploadDescribed(demo, ++nextStamp, demoPublicAlbum, "Demova fotka");
        QVERIFY(demoPhoto > 0);
        QCOMPARE(service->describe(jana, demoPhoto, "Ukradena", "", 0, janaAlbum).status, 403L);
        QCOMPARE(service->describe(jana, demoPhoto, "Ukradena", "", 0, demoPublicAlbum).status,
                 403L);
        const qint64 janaPhoto = service->uploadDescribed(jana, ++nextStamp, janaAlbum, "Janina");
        QVERIFY(janaPhoto > 0);
        QCOMPARE(service->describe(jana, janaPhoto, "Podstrcena", "", 0, demoPublicAlbum).status,
                 403L);
        // The other session's pending upload is not reachable by the same stamp either.
        const qint64 stamp = ++nextStamp;
        QCOMPARE(service->upload(demo, stamp, demoPublicAlbum, samplePng()).status, 200L);
        QCOMPARE(service->uploadDone(jana, stamp), QByteArray("0"));

        const QByteArray html = page("/" + demo + "/photos.php?aid=1");
        QVERIFY(html.contains("Demova fotka"));
        QVERIFY(!html.contains("Ukradena"));
        QVERIFY(!html.contains("Podstrcena"));
    }

    // Each row breaks one value of an otherwise valid description query: pid missing or not a
    // number, category 777, %G0 whose G is not a hex digit, and %0A in the name. PID is a
    // placeholder that the slot replaces with a real photo id.
    void descriptionWithBadValuesIsRefused_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("no photo") << QByteArray("name=a&comment=&keywords=&access1=1"
                                                "&id_category=0&id_album=1&_Button_Send=1");
        QTest::newRow("photo not a number") << QByteArray("pid=x&name=a&comment=&keywords="
                                                          "&access1=1&id_category=0&id_album=1");
        QTest::newRow("unknown category") << QByteArray("pid=PID&name=a&comment=&keywords="
                                                        "&access1=1&id_category=777&id_album=1");
        QTest::newRow("broken escape") << QByteArray("pid=PID&name=a%G0&comment=&keywords="
                                                     "&access1=1&id_category=0&id_album=1");
        QTest::newRow("line break in name") << QByteArray("pid=PID&name=a%0Ab&comment=&keywords="
                                                          "&access1=1&id_category=0&id_album=1");
    }
    void descriptionWithBadValuesIsRefused() {
        QFETCH(QByteArray, query);
        // A function-level static keeps its value between calls. One photo is therefore uploaded
        // on the first row and shared by all later rows, and each row checks that its refused
        // request left the name Puvodni in place.
        static qint64 photoId = 0;
        if (photoId == 0) {
            photoId = service->uploadDescribed(demo, ++nextStamp, demoPublicAlbum, "Puvodni");
        }
        query.replace("PID", QByteArray::number(photoId));
        QCOMPARE(service->client().get("/" + demo + "/ephoto.php?" + query).status, 400L);
        QVERIFY(page("/" + demo + "/photos.php?aid=1").contains("Puvodni"));
    }

    // Every row is built around stamp 777, which matches sessid=777 in the slot's URL, and changes
    // one thing in a valid body or in its content type.
    void corruptMultipartStoresNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        const qint64 stamp = 777;
        const QByteArray good = uploadBody(stamp, 0, ".png", samplePng(), demoPublicAlbum);
        const QByteArray type = uploadContentType(stamp);
        QTest::newRow("cut in the photo") << good.left(good.size() / 2) << type;
        // The body ends with the closing delimiter, then "--" and CRLF. Cutting the last 4 bytes
        // leaves the delimiter without its final "--".
        QTest::newRow("no closing boundary") << good.left(good.size() - 4) << type;
        QTest::newRow("other boundary") << good << QByteArray("multipart/form-data; boundary=jina");
        QTest::newRow("no boundary") << good << QByteArray("multipart/form-data");
        QTest::newRow("not multipart") << good << QByteArray("application/octet-stream");
        // The length 9 is given because the data starts with a NUL byte, where construction from a
        // plain C string would stop: 2 escaped bytes plus 7 letters.
        QTest::newRow("garbage") << QByteArray("\x00\x01garbage", 9) << type;
        QTest::newRow("not an image")
            << uploadBody(stamp, 0, ".png", "#!/bin/sh\necho nic\n", demoPublicAlbum) << type;
        QTest::newRow("empty photo") << uploadBody(stamp, 0, ".png", "", demoPublicAlbum) << type;
        QByteArray noAlbum = good;
        noAlbum.replace("name=\"aid\"", "name=\"xid\"");
        QTest::newRow("no album") << noAlbum << type;
        QByteArray wordAlbum = good;
        // Swaps the album value, which sits between the blank line after the aid header and the
        // next CRLF, for a word.
        wordAlbum.replace("\r\n\r\n" + QByteArray::number(demoPublicAlbum) + "\r\n",
                          "\r\n\r\njedna\r\n");
        QTest::newRow("album not a number") << wordAlbum << type;
        QByteArray noFileName = good;
        // Matches the filename attribute that uploadBody writes for list index 0 and .png.
        noFileName.replace("; filename=\"fotka0.png\"", "");
        QTest::newRow("no file name") << noFileName << type;
    }
    // Posts straight to upload.cgi, and any 4xx status is accepted. What matters is that nothing
    // changed: uploadDone finds no pending upload for 777, no file was stored, and the demo
    // account's data limit did not move.
    void corruptMultipartStoresNothing() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        const int filesBefore = service->storedFileCount();
        const auto limitBefore = service->dataLimit(demo);
        const ServiceReply reply = service->client().post(
            "/" + demo + "/cgi-bin/upload.cgi?sessid=777", body, contentType);
        QVERIFY2(reply.status >= 400 && reply.status < 500, QByteArray::number(reply.status));
        QCOMPARE(service->uploadDone(demo, 777), QByteArray("0"));
        QCOMPARE(service->storedFileCount(), filesBefore);
        QCOMPARE(service->dataLimit(demo), limitBefore);
    }

    // A fixture started with a 1000-byte upload limit. The sample PNG plus 200 * 1024 = 204800
    // filler bytes is far above it. A fresh fixture lets the stored file count be compared with 0
    // outright.
    void uploadLargerThanAllowedIsRefused() {
        ServiceFixture strict({"--max-upload-bytes", "1000"});
        QVERIFY2(strict.logInDemo(), qPrintable(strict.errorText()));
        const QByteArray sid = strict.demoSession();
        QByteArray big = samplePng();
        big.append(QByteArray(200 * 1024, 'x'));
        const ServiceReply reply = strict.upload(sid, 5, demoPublicAlbum, big);
        QCOMPARE(reply.status, 413L);
        QCOMPARE(strict.storedFileCount(), 0);
        QCOMPARE(strict.uploadDone(sid, 5), QByteArray("0"));
    }

    // SID in a target is a placeholder for the demo session. Each row names a page and a text it
    // must contain, e.g. the share page must show the public link /demo?aid=1 and the registration
    // page the text pass2.
    void pagesOfEveryLinkKind_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("0 front page") << QByteArray("/") << QByteArray("Snimora");
        QTest::newRow("0 newest") << QByteArray("/SID/unewest.php") << QByteArray("demo");
        QTest::newRow("1 order") << QByteArray("/SID/order.php") << QByteArray("limit");
        QTest::newRow("2 share") << QByteArray("/SID/share.php?aid=1") << QByteArray("/demo?aid=1");
        QTest::newRow("3 album") << QByteArray("/SID/photos.php?aid=1") << QByteArray("Dovolená");
        QTest::newRow("4 public page") << QByteArray("/demo") << QByteArray("Dovolená");
        QTest::newRow("5 limit") << QByteArray("/SID/uploadfs.php") << QByteArray("15 dn");
        QTest::newRow("6 registration") << QByteArray("/registr.php") << QByteArray("pass2");
        QTest::newRow("7 newest of nick")
            << QByteArray("/SID/unewest.php?nick=demo") << QByteArray("demo");
        QTest::newRow("public album") << QByteArray("/demo?aid=1") << QByteArray("Dovolená");
    }
    // Every page must answer 200 with an HTML content type. The body is printed if the expected
    // text is missing.
    void pagesOfEveryLinkKind() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, expected);
        target.replace("SID", demo);
        const ServiceReply reply = service->client().get(target);
        QCOMPARE(reply.status, 200L);
        QVERIFY(reply.contentType.startsWith("text/html"));
        QVERIFY2(reply.body.contains(expected), reply.body.constData());
    }

    // A GET to a session page with a session id nobody was given redirects to a location whose
    // path starts with ~guest~. The form post in newAlbumNeedsLiveSession gets 403 instead. The
    // login page under that segment must then load.
    void sessionPagesSendBrowserToLogin() {
        for (const QByteArray page :
             {"unewest.php", "order.php", "photos.php?aid=1", "share.php?aid=1", "uploadfs.php"}) {
            const ServiceReply reply =
                service->client().get("/0123456789abcdef0123456789abcdef/" + page);
            QCOMPARE(reply.status, 302L);
            QCOMPARE(firstPathSegment(reply.location), QByteArray("~guest~"));
        }
        QCOMPARE(service->client().get("/~guest~/login/index.php").status, 200L);
    }

    // Another user's albums, album ids that do not exist, the private album on the public page and
    // an unknown nick all answer 404. The reply therefore does not tell a foreign album from a
    // missing one.
    void foreignAndMissingAlbumPagesAreNotShown() {
        QCOMPARE(service->client().get("/" + jana + "/photos.php?aid=2").status, 404L);
        QCOMPARE(service->client().get("/" + jana + "/share.php?aid=1").status, 404L);
        QCOMPARE(service->client().get("/" + demo + "/photos.php?aid=999999").status, 404L);
        QCOMPARE(service->client().get("/demo?aid=2").status, 404L);
        QCOMPARE(service->client().get("/nikdo").status, 404L);
    }

    void privatePhotoIsServedToItsOwnerOnly() {
        const qint64 photoId =
            service->uploadDescribed(demo, ++nextStamp, demoPrivateAlbum, "Soukroma");
        QVERIFY(photoId > 0);
        // Relies on the private demo album holding no other photo, so exactly one file is shown on
        // its page.
        const auto files = photoFilesShownBy(page("/" + demo + "/photos.php?aid=2"));
        QCOMPARE(files.size(), 1);
        // Only the owner's session path serves the file, with the PNG bytes unchanged. A request
        // without a session and one with another account's session both get 404, and neither
        // public page mentions the file name.
        const ServiceReply own = service->client().get("/" + demo + "/photo/" + files.first());
        QCOMPARE(own.status, 200L);
        QCOMPARE(own.contentType, QByteArray("image/png"));
        QCOMPARE(own.body, samplePng());
        QCOMPARE(service->client().get("/photo/" + files.first()).status, 404L);
        QCOMPARE(service->client().get("/" + jana + "/photo/" + files.first()).status, 404L);
        QVERIFY(!page("/").contains(files.first()));
        QVERIFY(!page("/demo").contains(files.first()));
    }

    void namesAreEscapedInPages() {
        // The album name and the photo's texts hold HTML. The album page must show them
        // entity-escaped and must contain no raw <script> or <img tag.
        QCOMPARE(service->createAlbum(jana, "<script>alert(1)</script> & spol", "1").status, 302L);
        const qint64 album = service->albumId("jana", "<script>alert(1)</script> & spol");
        QVERIFY(album > 0);
        QVERIFY(service->uploadDescribed(jana, ++nextStamp, album, "<img src=x onerror=y>",
                                         "\"uvozovky\"") > 0);
        const QByteArray html = page("/" + jana + "/photos.php?aid=" + QByteArray::number(album));
        QVERIFY(html.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; spol"));
        QVERIFY(html.contains("&lt;img src=x onerror=y&gt;"));
        QVERIFY(html.contains("&quot;uvozovky&quot;"));
        QVERIFY(!html.contains("<script>"));
        QVERIFY(!html.contains("<img src=x"));
    }
};

// Builds main() with a QCoreApplication and no GUI. The moc output is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ServiceUploadsTest)
#include "tst_local_service_uploads.moc"
