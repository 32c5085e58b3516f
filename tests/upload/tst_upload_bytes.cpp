/*
 * Fixes the upload protocol's bytes without any service: time stamps taken from the clock, the
 * multipart body and its boundary, the photo id read from the upload answer, and the request
 * paths. StampSequence is driven by the fake clock from the scripted seams, so its calls see
 * exactly the set times. Every test compares against literal expected values.
 */
#include "tests/support/scripted_seams.h"
#include "upload/casova_znacka.h"
#include "upload/upload_body.h"
#include "upload/upload_requests.h"

#include <QTest>

class UploadBytesTest : public QObject {
    Q_OBJECT

private slots:
    void stampFromTheClock_data();
    void stampFromTheClock();
    void stampsOfOneSecondTakeTheNextSeconds();
    void stampsGoOnAfterTheClockIsPutBack();

    void bodyByteForByte();
    void extensionGivesFileNameAndSubtype_data();
    void extensionGivesFileNameAndSubtype();

    void photoIdentifierFromTheAnswer_data();
    void photoIdentifierFromTheAnswer();

    void requestPaths();
    void descriptionQuery_data();
    void descriptionQuery();
    void descriptionComment();
};

// A stamp is the plain weighted sum of the date's fields: seconds ×1, minutes ×60, hours ×3600,
// day ×86400, month ×2764800 (32 days' worth) and year ×33177600 (12 months' worth). The year
// counts as 0 for 2000, 5 for 2005 and 99 for 2099.
void UploadBytesTest::stampFromTheClock_data() {
    QTest::addColumn<QDateTime>("cas");
    QTest::addColumn<qint64>("znacka");

    QTest::newRow("1 January 2000, midnight")
        << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)) << qint64(86400 + 2764800);
    QTest::newRow("7 March 2005, 14:05:09")
        << QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9))
        << qint64(9 + 5 * 60 + 14 * 3600 + 7 * 86400 + 3 * 2764800 + 5 * 33177600);
    // The 2099 row passes the largest qint32, so its factors are cast to qint64 and the expected
    // sum is computed in 64 bits.
    QTest::newRow("milliseconds do not count")
        << QDateTime(QDate(2024, 12, 13), QTime(10, 0, 0, 999))
        << qint64(10 * 3600 + 13 * 86400 + 12 * 2764800 + 24 * 33177600);
    // 31 December 2099, 23:59:59: beyond 32 bits, and still the plain sum.
    QTest::newRow("beyond 32 bits") << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))
                                    << qint64(59 + 59 * 60 + 23 * 3600 + 31 * 86400 +
                                              12 * qint64(2764800) + 99 * qint64(33177600));
}

void UploadBytesTest::stampFromTheClock() {
    QFETCH(QDateTime, cas);
    QFETCH(qint64, znacka);
    QCOMPARE(CasovaZnacka(cas), znacka);
    QVERIFY(znacka > 0);
}

// Three calls within 10:00:59 get that second, then 10:01:00, then 10:01:01: a second already
// handed out is never reused.
void UploadBytesTest::stampsOfOneSecondTakeTheNextSeconds() {
    testing_support::FakeClock clock;
    clock.current = QDateTime(QDate(2024, 12, 13), QTime(10, 0, 59, 300));
    StampSequence rada;

    QList<qint64> znacky;
    for (int i = 0; i < 3; ++i) { // three photos within 10:00:59
        znacky.append(rada.dalsi(clock));
        clock.current = clock.current.addMSecs(100);
    }
    // At 10:01:01.5 the last stamp was 10:01:01, so the next is 10:01:02, still ahead of the
    // clock. At 10:01:05 the clock's own second is free again.
    clock.current = QDateTime(QDate(2024, 12, 13), QTime(10, 1, 1, 500)); // caught up with
    znacky.append(rada.dalsi(clock));
    clock.current = QDateTime(QDate(2024, 12, 13), QTime(10, 1, 5)); // the clock ahead again
    znacky.append(rada.dalsi(clock));

    const auto v = [](int h, int m, int s) {
        return CasovaZnacka(QDateTime(QDate(2024, 12, 13), QTime(h, m, s)));
    };
    // The stamps of 10:00:59, 10:01:00 and 10:01:01, then the clock's own.
    QCOMPARE(znacky,
             (QList<qint64>{v(10, 0, 59), v(10, 1, 0), v(10, 1, 1), v(10, 1, 2), v(10, 1, 5)}));
    // An empty waits list means the sequence never slept for the clock to catch up. It took later
    // seconds instead.
    QVERIFY(clock.waits.isEmpty());
}

// When the clock falls back from 2:59:59 to 2:00:01, the next stamp is the previous one plus 1,
// and the stamps keep rising.
void UploadBytesTest::stampsGoOnAfterTheClockIsPutBack() {
    testing_support::FakeClock clock;
    clock.current = QDateTime(QDate(2024, 10, 27), QTime(2, 59, 59));
    StampSequence rada;
    const qint64 pred = rada.dalsi(clock);
    clock.current = QDateTime(QDate(2024, 10, 27), QTime(2, 0, 1)); // summer time ended
    const qint64 po = rada.dalsi(clock);
    const qint64 dalsi = rada.dalsi(clock);

    QCOMPARE(po, pred + 1);
    QVERIFY(dalsi > po);
}

void UploadBytesTest::bodyByteForByte() {
    const QByteArray foto("\xff\xd8\x00\r\n--x\xff\xd9", 10);
    // The first field is the boundary's number, the second joins "fotka" in the file name, and
    // 4711 fills the "aid" part.
    const QByteArray telo = TeloUploadu({123456789, 12, QStringLiteral(".PNG"), foto, 4711});

    QCOMPARE(HraniceUploadu(123456789), QByteArray("-----zorvik----123456789---"));
    QCOMPARE(typObsahuUploadu(HraniceUploadu(7)),
             QByteArray("multipart/form-data; boundary=-----zorvik----7---"));
    // Each part starts with "--" before the boundary, and the closing one adds "--" after it. The
    // photo's bytes, including CR LF and "--x", are copied raw between the part's header and the
    // next boundary.
    QCOMPARE(telo, QByteArray("-------zorvik----123456789---\r\n"
                              "Content-Disposition: form-data; name=\"photo1\"; "
                              "filename=\"fotka12.PNG\"\r\n"
                              "Content-Type: image/png\r\n"
                              "\r\n") +
                       foto +
                       QByteArray("\r\n-------zorvik----123456789---\r\n"
                                  "Content-Disposition: form-data; name=\"aid\"\r\n"
                                  "\r\n"
                                  "4711"
                                  "\r\n-------zorvik----123456789-----\r\n"));
}

void UploadBytesTest::extensionGivesFileNameAndSubtype_data() {
    QTest::addColumn<QString>("pripona");
    QTest::addColumn<QByteArray>("soubor");
    QTest::addColumn<QByteArray>("podtyp");

    // The file name keeps the extension exactly as given, while the subtype is lowercased. ".jpeg"
    // stays "jpeg" and is not folded into "jpg".
    QTest::newRow(".jpg") << ".jpg" << QByteArray("fotka0.jpg") << QByteArray("jpg");
    QTest::newRow(".jpeg") << ".jpeg" << QByteArray("fotka0.jpeg") << QByteArray("jpeg");
    QTest::newRow(".JPG") << ".JPG" << QByteArray("fotka0.JPG") << QByteArray("jpg");
    QTest::newRow(".gif") << ".gif" << QByteArray("fotka0.gif") << QByteArray("gif");
    QTest::newRow(".tif") << ".tif" << QByteArray("fotka0.tif") << QByteArray("tif");
    QTest::newRow(".png") << ".png" << QByteArray("fotka0.png") << QByteArray("png");
    QTest::newRow(".Bmp") << ".Bmp" << QByteArray("fotka0.Bmp") << QByteArray("bmp");
}

void UploadBytesTest::extensionGivesFileNameAndSubtype() {
    QFETCH(QString, pripona);
    QFETCH(QByteArray, soubor);
    QFETCH(QByteArray, podtyp);

    const QByteArray telo = TeloUploadu({1, 0, pripona, "x", 1});
    QVERIFY(telo.contains("filename=\"" + soubor + "\"\r\n"));
    // The payload "x" must follow the blank line right after Content-Type.
    QVERIFY(telo.contains("\r\nContent-Type: image/" + podtyp + "\r\n\r\nx\r\n"));
    QCOMPARE(podtypFotky(pripona), podtyp);
}

// After blanks are trimmed, the answer must be all decimal digits within the qint32 range.
// Anything else gives 0, which a real answer "0" also gives. Inner blanks, a lone sign, 2147483648
// and 400 nines are all rejected.
void UploadBytesTest::photoIdentifierFromTheAnswer_data() {
    QTest::addColumn<QByteArray>("odpoved");
    QTest::addColumn<qint32>("id");

    QTest::newRow("123") << QByteArray("123") << 123;
    QTest::newRow("with a line break") << QByteArray("123\r\n") << 123;
    QTest::newRow("blanks around") << QByteArray(" 77 ") << 77;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("0") << QByteArray("0") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("abc") << QByteArray("abc") << 0;
    QTest::newRow("12x") << QByteArray("12x") << 0;
    QTest::newRow("1 2") << QByteArray("1 2") << 0;
    QTest::newRow("a sign alone") << QByteArray("-") << 0;
    QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << 0;
    QTest::newRow("just beyond") << QByteArray("2147483648") << 0;
    QTest::newRow("many digits") << QByteArray(400, '9') << 0;
    QTest::newRow("an error page") << QByteArray("<html>500</html>") << 0;
}

void UploadBytesTest::photoIdentifierFromTheAnswer() {
    QFETCH(QByteArray, odpoved);
    QFETCH(qint32, id);
    QCOMPARE(upload_requests::IdFotky(odpoved), id);
}

void UploadBytesTest::requestPaths() {
    // The first segment is the session text, and the number goes into the sessid parameter.
    QCOMPARE(upload_requests::cestaUploadu(QStringLiteral("s1d"), 4242),
             QByteArray("/s1d/cgi-bin/upload.cgi?sessid=4242"));
    QCOMPARE(upload_requests::cestaUploadDone(QStringLiteral("s1d"), 4242),
             QByteArray("/s1d/uploaddone.php?sessid=4242&mes=201&redir=1&step=1&uploader=1"));
}

// The form encoding the rows pin: a space becomes "+", while "&", "+", "=", "#" and "%" are
// escaped, as in "1%2B1%3D2". Commas stay as they are, and letters outside ASCII go out as escaped
// Windows-1250 bytes. An empty comment or empty keywords still send their names with nothing after
// "=".
void UploadBytesTest::descriptionQuery_data() {
    QTest::addColumn<QString>("nazev");
    QTest::addColumn<QString>("tagy");
    QTest::addColumn<QByteArray>("cesta");

    const QByteArray zacatek = "/s1d/ephoto.php?pid=99&name=";
    const QByteArray konec = "&access1=1&id_category=3&id_album=4711&_Button_Send=1";
    QTest::newRow("Léto 2005") << QStringLiteral("Léto 2005") << QString()
                               << zacatek + "L%E9to+2005&comment=&keywords=" + konec;
    QTest::newRow("a&b") << QStringLiteral("a&b") << QString()
                         << zacatek + "a%26b&comment=&keywords=" + konec;
    QTest::newRow("auto, krajina") << QStringLiteral("dovolena") << QStringLiteral("auto, krajina")
                                   << zacatek + "dovolena&comment=&keywords=auto,+krajina" + konec;
    QTest::newRow("ř") << QStringLiteral("x") << QStringLiteral("řeka")
                       << zacatek + "x&comment=&keywords=%F8eka" + konec;
    QTest::newRow("separators in both") << QStringLiteral("1+1=2") << QStringLiteral("#a%b")
                                        << zacatek + "1%2B1%3D2&comment=&keywords=%23a%25b" + konec;
}

// A photo's own description travels as the comment, encoded as every value;
// without one the comment stays empty, as the rows above show.
void UploadBytesTest::descriptionComment() {
    // The initializer sets the id, name, keywords, category and album. The comment is set only
    // afterwards.
    upload_requests::PhotoDescription popis{99, QStringLiteral("x"), QStringLiteral("a"), 3, 4711};
    // The line break goes out as %0A. Every separator in the text is escaped, so none of them
    // splits the query.
    popis.komentar = QStringLiteral("Řeka & most\n100% = 1+1#");
    QCOMPARE(
        upload_requests::cestaPopisu(QStringLiteral("s1d"), popis),
        QByteArray("/s1d/ephoto.php?pid=99&name=x&comment=%D8eka+%26+most%0A100%25+%3D+1%2B1%23"
                   "&keywords=a&access1=1&id_category=3&id_album=4711&_Button_Send=1"));
}

void UploadBytesTest::descriptionQuery() {
    QFETCH(QString, nazev);
    QFETCH(QString, tagy);
    QFETCH(QByteArray, cesta);
    QCOMPARE(upload_requests::cestaPopisu(QStringLiteral("s1d"), {99, nazev, tagy, 3, 4711}),
             cesta);
}

QTEST_GUILESS_MAIN(UploadBytesTest)
#include "tst_upload_bytes.moc"
