// What the description request says of each photo: its own title, description
// and keywords beside the batch's keywords, byte for byte, and the refusals of
// what the service cannot get as it stands.
#include "photos/photo_texts.h"
#include "tests/metadata/metadata_fixtures.h"
#include "upload/description_texts.h"
#include "upload/upload_texts.h"

#include <QTest>

// Registers PhotoTexts so rows can carry it as a data column.
Q_DECLARE_METATYPE(photos::PhotoTexts)

using upload_requests::BatchChoices;

namespace {

// The session id becomes the first path segment of every expected request, as in
// "/s1d/ephoto.php".
const QString kSessid = QStringLiteral("s1d");

// The request as the run sends it for photo 99 in category 3 and album 4711.
QByteArray request(const QString& soubor, const photos::PhotoTexts& own, const QString& keywords) {
    // The batch here is the given keywords with category 3 and album 4711. The photo id 99 is set
    // on the result afterwards.
    upload_requests::PhotoDescription popis =
        upload_requests::describedAs(soubor, own, BatchChoices{keywords, 3, 4711});
    popis.idFotky = 99;
    return upload_requests::cestaPopisu(kSessid, popis);
}

} // namespace

class DescriptionTextsTest : public QObject {
    Q_OBJECT

private slots:
    void keywordsSent_data();
    void keywordsSent();
    void nameAndComment_data();
    void nameAndComment();
    void requestsOfPhotosExiftoolWrote_data();
    void requestsOfPhotosExiftoolWrote();
    void refusals_data();
    void refusals();
    void theLongestRequestAllowed();
};

// The rows pin the merge rules. The batch text is always kept exactly as typed and put first. Own
// keywords are trimmed and blank ones skipped, and one is dropped when it matches a batch keyword
// or an earlier own keyword ignoring letter case. The rest are joined with ", ".
void DescriptionTextsTest::keywordsSent_data() {
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QString>("sent");

    QTest::newRow("none of its own") << u"auto, krajina"_qs << QStringList() << u"auto, krajina"_qs;
    QTest::newRow("no batch keywords: no comma first")
        << QString() << QStringList{u"a"_qs, u"b"_qs} << u"a, b"_qs;
    // Batch "hory, krkonoše" against own HORY, sníh, Krkonoše, hory: three match regardless of
    // case, so only ", sníh" is added.
    QTest::newRow("the batch's in another letter case")
        << u"hory, krkonoše"_qs << QStringList{u"HORY"_qs, u"sníh"_qs, u"Krkonoše"_qs, u"hory"_qs}
        << u"hory, krkonoše, sníh"_qs;
    QTest::newRow("Czech capitals")
        << u"Řeka"_qs << QStringList{u"řeka"_qs, u"ŘEKA"_qs, u"Most"_qs} << u"Řeka, Most"_qs;
    QTest::newRow("its own repeated")
        << QString() << QStringList{u"a"_qs, u"A"_qs, u" a "_qs} << u"a"_qs;
    QTest::newRow("trimmed, blank ones skipped")
        << u"x"_qs << QStringList{u" y "_qs, QString(), u"  "_qs} << u"x, y"_qs;
    // The batch " x ,y,," is sent untouched. Own "X" and "Y " repeat its keywords after trimming,
    // so only "z" follows, after ", ".
    QTest::newRow("the batch's text as typed")
        << u" x ,y,,"_qs << QStringList{u"X"_qs, u"Y "_qs, u"z"_qs} << u" x ,y,,, z"_qs;
    // A batch of spaces still counts as text, so the comma separator follows it.
    QTest::newRow("a batch of blanks is typed text")
        << u"  "_qs << QStringList{u"a"_qs} << u"  , a"_qs;
}

void DescriptionTextsTest::keywordsSent() {
    QFETCH(QString, batch);
    QFETCH(QStringList, own);
    QFETCH(QString, sent);
    QCOMPARE(upload_requests::keywordsSent(batch, own), sent);
}

// Without a usable title, the name is the file's base name without its extension, e.g.
// "/fotky/Léto 2005.PNG" gives "Léto 2005". Titles and descriptions made only of blanks count as
// none.
void DescriptionTextsTest::nameAndComment_data() {
    QTest::addColumn<QString>("soubor");
    QTest::addColumn<photos::PhotoTexts>("own");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("comment");

    QTest::newRow("nothing of its own")
        << u"/fotky/Léto 2005.PNG"_qs << photos::PhotoTexts{} << u"Léto 2005"_qs << QString();
    // A description keeps its line break, and the comment carries it unchanged.
    QTest::newRow("its title and description")
        << u"/fotky/IMG_0001.jpeg"_qs
        << photos::PhotoTexts{u"Sněžka"_qs, u"Při západu\nslunce"_qs, {}} << u"Sněžka"_qs
        << u"Při západu\nslunce"_qs;
    QTest::newRow("blank ones count as none")
        << u"/fotky/dovolena.jpg"_qs << photos::PhotoTexts{u"  "_qs, u" \n"_qs, {}}
        << u"dovolena"_qs << QString();
}

void DescriptionTextsTest::nameAndComment() {
    QFETCH(QString, soubor);
    QFETCH(photos::PhotoTexts, own);
    QFETCH(QString, name);
    QFETCH(QString, comment);
    QCOMPARE(upload_requests::photoName(soubor, own), name);
    QCOMPARE(upload_requests::photoComment(own), comment);
}

// The expected bytes were worked out apart from the program: each text
// encoded in Windows-1250 and escaped by the form encoding's rules.
void DescriptionTextsTest::requestsOfPhotosExiftoolWrote_data() {
    QTest::addColumn<QString>("soubor");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QByteArray>("bytes");

    // Every expected request ends with this tail: access, category 3, album 4711 and the send
    // button.
    const QByteArray end = "&access1=1&id_category=3&id_album=4711&_Button_Send=1";
    // Spaces go out as "+" and commas stay literal, as in "hory,+Krkono%9Ae".
    QTest::newRow("all three standards")
        << fixtures::metadataPhoto("all_three.jpg") << QString()
        << "/s1d/ephoto.php?pid=99&name=Sn%EC%9Eka&comment=Sn%EC%9Eka+p%F8i+z%E1padu+slunce"
           "&keywords=hory,+Krkono%9Ae" +
               end;
    QTest::newRow("keywords repeating the batch's")
        << fixtures::metadataPhoto("keywords_case.jpg") << u"hory, krkonoše"_qs
        << "/s1d/ephoto.php?pid=99&name=keywords_case&comment="
           "&keywords=hory,+krkono%9Ae,+sn%EDh" +
               end;
    // The batch's "výlet" comes first, then the keywords read from the file's Windows tags.
    QTest::newRow("Windows' tags only")
        << fixtures::metadataPhoto("xp_only.jpg") << u"výlet"_qs
        << "/s1d/ephoto.php?pid=99&name=N%E1zev+z+Windows&comment=Koment%E1%F8+z+Windows"
           "&keywords=v%FDlet,+les,+louka,+pole" +
               end;
    QTest::newRow("a phone's HEIC with XMP")
        << fixtures::metadataPhoto("xmp.heic") << QString()
        << "/s1d/ephoto.php?pid=99&name=Telefon&comment=Fotka+z+telefonu&keywords=mobil,+l%E9to" +
               end;
    // The name is the file's base name, so this fixture yields no title. Its description and
    // keyword still travel.
    QTest::newRow("IPTC changed after the XMP")
        << fixtures::metadataPhoto("iptc_changed_after_xmp.jpg") << QString()
        << "/s1d/ephoto.php?pid=99&name=iptc_changed_after_xmp&comment=Opraven%FD+popis"
           "&keywords=opraven%E9" +
               end;
}

void DescriptionTextsTest::requestsOfPhotosExiftoolWrote() {
    QFETCH(QString, soubor);
    QFETCH(QString, keywords);
    QFETCH(QByteArray, bytes);
    const photos::PhotoTexts own = photos::readPhotoTexts(soubor);
    // Ensures the fixture's texts were read at all. Otherwise a row could compare against a
    // request built from the file name alone.
    QVERIFY(!own.isEmpty());
    QCOMPARE(request(soubor, own, keywords), bytes);
    // Each fixture in these rows must also pass the refusal check. The bytes compared above are
    // what the run really sends.
    QCOMPARE(upload_requests::descriptionRefusal(soubor, own, {keywords, 3, 4711}, kSessid),
             QString());
}

// A refusal names the field (title, description or own keywords) and the file's name without its
// folder. It covers only the photo's own texts and the request's total length.
void DescriptionTextsTest::refusals_data() {
    QTest::addColumn<QString>("soubor");
    QTest::addColumn<photos::PhotoTexts>("own");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("refusal");

    const QString outside = fixtures::metadataPhoto("outside_1250.jpg");
    QTest::newRow("a title outside Windows-1250")
        << outside << photos::readPhotoTexts(outside) << QString()
        << u"Název fotky „outside_1250.jpg“ obsahuje znaky, které službě Snimora nelze poslat. "
           "Zadejte ho bez nich."_qs;
    QTest::newRow("a description outside")
        << u"/f/kolo.jpg"_qs << photos::PhotoTexts{u"Kolo"_qs, u"Fuji ✓"_qs, {}} << QString()
        << u"Popis fotky „kolo.jpg“ obsahuje znaky, které službě Snimora nelze poslat. "
           "Zadejte ho bez nich."_qs;
    QTest::newRow("a keyword of its own outside")
        << u"/f/kolo.jpg"_qs << photos::PhotoTexts{{}, {}, {u"kolo"_qs, u"sakura 桜"_qs}}
        << u"kolo"_qs
        << u"Klíčová slova fotky „kolo.jpg“ obsahují znaky, které službě Snimora nelze poslat. "
           "Zadejte je bez nich."_qs;
    // What is not the photo's own goes out as it always did ("?" for what
    // the code page lacks).
    QTest::newRow("a keyword the batch already has")
        << u"/f/kolo.jpg"_qs << photos::PhotoTexts{{}, {}, {u"Sakura 桜"_qs}} << u"sakura 桜"_qs
        << QString();
    // The file name is not checked even when it falls back as the photo's name.
    QTest::newRow("a file name outside, nothing of its own")
        << u"/f/東京.jpg"_qs << photos::PhotoTexts{} << QString() << QString();
    QTest::newRow("Czech and the rest of Windows-1250")
        << u"/f/a.jpg"_qs << photos::PhotoTexts{u"Łódź € „ß“"_qs, u"Žluťoučký kůň\n–"_qs, {u"§"_qs}}
        << QString() << QString();
    const QString tooLong = fixtures::metadataPhoto("too_long.jpg");
    // The length refusal states the request's size, 9397 bytes, against the limit of 8000.
    QTest::newRow("a request too long")
        << tooLong << photos::readPhotoTexts(tooLong) << QString()
        << u"Název, popis a klíčová slova fotky „too_long.jpg“ jsou dohromady příliš dlouhé: "
           "požadavek by měl 9397 bajtů, službě Snimora lze poslat nejvýše 8000. Zkraťte je."_qs;
}

void DescriptionTextsTest::refusals() {
    QFETCH(QString, soubor);
    QFETCH(photos::PhotoTexts, own);
    QFETCH(QString, keywords);
    QFETCH(QString, refusal);
    QCOMPARE(upload_requests::descriptionRefusal(soubor, own, {keywords, 3, 4711}, kSessid),
             refusal);
}

// 8000 bytes with the widest identifier (11 characters) go out, one more not.
void DescriptionTextsTest::theLongestRequestAllowed() {
    // A pid of -2147483648 is the longest qint32 written in decimal, 11 characters. The name "x"
    // comes from "/f/x.jpg", and the comment is empty, so this is the fixed part of the request.
    const QByteArray withoutComment = "/s1d/ephoto.php?pid=-2147483648&name=x&comment="
                                      "&keywords=&access1=1&id_category=3&id_album=4711"
                                      "&_Button_Send=1";
    // Filling the comment with room plain letters makes the request exactly kMaxDescriptionBytes,
    // which is still accepted.
    const qsizetype room = upload_requests::kMaxDescriptionBytes - withoutComment.size();
    const BatchChoices batch{QString(), 3, 4711};
    QCOMPARE(upload_requests::descriptionRefusal(
                 u"/f/x.jpg"_qs, photos::PhotoTexts{{}, QString(room, u'a'), {}}, batch, kSessid),
             QString());
    // One more letter, or room / 3 + 1 letters that each escape to three bytes, goes over the
    // limit and must be refused.
    QVERIFY(
        !upload_requests::descriptionRefusal(
             u"/f/x.jpg"_qs, photos::PhotoTexts{{}, QString(room + 1, u'a'), {}}, batch, kSessid)
             .isEmpty());
    // An "ř" is three bytes once encoded (%F8).
    QVERIFY(!upload_requests::descriptionRefusal(
                 u"/f/x.jpg"_qs, photos::PhotoTexts{{}, QString(room / 3 + 1, u'ř'), {}}, batch,
                 kSessid)
                 .isEmpty());
}

QTEST_GUILESS_MAIN(DescriptionTextsTest)
#include "tst_description_texts.moc"
