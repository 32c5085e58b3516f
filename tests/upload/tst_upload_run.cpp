#include "photos/photo_encoder.h"
#include "photos/upload_preparation.h"
#include "platform/image/image.h"
#include "service/service_texts.h"
#include "tests/image/codec_fixtures.h"
#include "tests/image/phone_fixtures.h"
#include "tests/support/quadrants.h"
#include "tests/upload/upload_fixture.h"
#include "upload/due_description.h"
#include "upload/upload_body.h"
#include "upload/upload_texts.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>

using testing_support::ScriptedExchange;
using Krok = UploadWindow::Krok;
using Script = QList<ScriptedExchange>;
using Limits = QList<QPair<qint32, qint32>>;
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Limits)

namespace {

const QByteArray kPorizeno = "2024:07:14 18:02:33";
const QByteArray kMisto = "Krkonose, chata u potoka";
const QByteArray kPoznamkaVyrobce = "MAKERNOTE lens serial 99-1234";

const QString kNeulozeno = QStringLiteral("Fotku se nepodařilo uložit na server.\n(%1)");

ScriptedExchange prijato() {
    return ScriptedExchange::reply(200, "Fotka přijata.");
}
ScriptedExchange id(const QByteArray& odpoved) {
    return ScriptedExchange::reply(200, odpoved);
}
ScriptedExchange popsano() {
    return ScriptedExchange::redirect("http://127.0.0.1/abc123/photos.php?aid=4711");
}
Script celaFotka(const QByteArray& idFotky = "501") {
    return {prijato(), id(idFotky), popsano()};
}

// What those who follow the run from outside the window were told, in order.
struct RecordingObserver final : RunObserver {
    QStringList udalosti;
    QList<qint64> odeslano;              // bytes of each photo sent
    QList<QPair<qint64, qint64>> prubeh; // done, total

    void runStarted(int photos) override {
        udalosti.append(QStringLiteral("start %1").arg(photos));
    }
    void runProgressed(qint64 done, qint64 total) override { prubeh.append({done, total}); }
    void photoSent(qint64 bytes) override {
        udalosti.append(QStringLiteral("sent"));
        odeslano.append(bytes);
    }
    void runEnded(End end) override {
        udalosti.append(end == End::Complete    ? QStringLiteral("complete")
                        : end == End::Cancelled ? QStringLiteral("cancelled")
                                                : QStringLiteral("stopped"));
    }
};

// Qt reads all but TIFF here; the image layer reads that.
QImage dekoduj(const QByteArray& data) {
    const QImage obraz = QImage::fromData(data);
    return obraz.isNull() ? platform::Image::decode(data, platform::Image::Format::Tiff).toQImage()
                          : obraz;
}

QString sizeOf(const QImage& image) {
    return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
}

} // namespace

class UploadRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString cesta(const QString& jmeno) const { return dir_.filePath(jmeno); }
    void uloz(const QString& jmeno, const QImage& obraz, const char* format) {
        QVERIFY2(obraz.save(cesta(jmeno), format), qPrintable(jmeno));
    }
    void ulozKodovane(const QString& jmeno, const QImage& obraz) {
        const QByteArray data = photos::encodePhoto(platform::Image::fromQImage(obraz),
                                                    QFileInfo(jmeno).suffix().prepend(u'.'));
        QFile soubor(cesta(jmeno));
        QVERIFY(!data.isEmpty() && soubor.open(QIODevice::WriteOnly));
        soubor.write(data);
    }

    // The EXIF block of a camera or a phone: the date, the camera, a maker
    // note and the place the photo was taken; orientation 6.
    static QByteArray exifZFotoaparatu() {
        fixtures::ExifLayout exif;
        exif.orientation = 6;
        exif.dateTimeOriginal = kPorizeno;
        exif.make = "Kestrel";
        exif.model = "K-5 Mark II";
        exif.makerNote = kPoznamkaVyrobce;
        exif.gpsPlace = kMisto;
        return fixtures::exifBlock(exif);
    }
    // A camera's JPEG: stored lying (orientation 6 stands it up), with the
    // camera's EXIF.
    void ulozSExif(const QString& jmeno, const QImage& obraz) {
        QByteArray data;
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && obraz.save(&buffer, "JPG"));
        const QByteArray app1 = QByteArray("Exif\0\0", 6) + exifZFotoaparatu();
        QByteArray segment("\xff\xe1", 2);
        segment += char((app1.size() + 2) >> 8);
        segment += char((app1.size() + 2) & 0xff);
        data.insert(2, segment + app1); // right after the start of image
        QFile soubor(cesta(jmeno));
        QVERIFY(soubor.open(QIODevice::WriteOnly));
        soubor.write(data);
    }
    void ulozData(const QString& jmeno, const QByteArray& data) {
        QFile soubor(cesta(jmeno));
        QVERIFY2(!data.isEmpty() && soubor.open(QIODevice::WriteOnly), qPrintable(jmeno));
        soubor.write(data);
    }
    void pridej(UploadFixture& f, const QStringList& jmena, const QList<int>& otoceni = {}) {
        for (qsizetype i = 0; i < jmena.size(); ++i)
            f.okno.fotky.append({QString(), cesta(jmena[i]), otoceni.value(i)});
    }
    static QStringList zbyle(const UploadFixture& f) {
        QStringList jmena;
        for (const FotkaZaznam& z : f.okno.fotky)
            jmena.append(QFileInfo(z.Soubor).fileName());
        return jmena;
    }
    static QList<QImage> odeslane(const UploadFixture& f) {
        QList<QImage> fotky;
        for (const QByteArray& pozadavek : f.server.requests())
            if (pozadavek.startsWith("POST "))
                fotky.append(dekoduj(fotkaZPozadavku(pozadavek)));
        return fotky;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        uloz("velka.jpg", testing_support::quadrants(801, 600), "JPG");
        uloz("ctverec.jpg", testing_support::quadrants(800, 800), "JPG");
        uloz("FOTO.JPG", testing_support::quadrants(200, 100), "JPG");
        uloz("Léto 2005.PNG", testing_support::quadrants(300, 200), "PNG");
        uloz("bitmapa.bmp", testing_support::quadrants(40, 60), "BMP");
        uloz("otocena.jpg", testing_support::quadrants(400, 200), "JPG");
        for (int i = 1; i <= 5; ++i)
            uloz(QStringLiteral("p%1.png").arg(i), testing_support::quadrants(30, 20), "PNG");
        for (const char* jmeno : {"r.jpg", "r.png", "r.bmp", "r.gif", "r.tif", "dovolena.jpe",
                                  "SKEN.TIFF", "Obr.Jfif", "plan.dib"})
            ulozKodovane(QString::fromLatin1(jmeno), testing_support::quadrants(40, 60));
        ulozSExif("z fotoaparatu.jpg", testing_support::quadrants(400, 200));
        // The same photo from a phone: stored lying, stood up by irot (and
        // an EXIF orientation saying the same); from the web: by EXIF alone.
        const QImage zprima =
            testing_support::quadrants(400, 200).transformed(QTransform().rotate(90));
        for (const auto& [jmeno, avif] :
             {std::pair{"z telefonu.HEIC", false}, std::pair{"z telefonu.avif", true}}) {
            fixtures::HeifLayout heif;
            heif.upright = zprima;
            heif.orientation = 6;
            heif.avif = avif;
            heif.exif = exifZFotoaparatu();
            ulozData(QString::fromUtf8(jmeno), fixtures::heifFile(heif));
        }
        fixtures::WebpLayout webp;
        webp.stored = testing_support::quadrants(400, 200);
        webp.exif = exifZFotoaparatu();
        ulozData("z webu.webp", fixtures::webpFile(webp));
        QFile smeti(cesta("smeti.jpg"));
        QVERIFY(smeti.open(QIODevice::WriteOnly));
        smeti.write("this was a photo once");
    }

    void aCompleteRunSendsEveryPhotoAndEndsOnTheDoneStep();
    void theThreeRequestsByteForByte();
    void otherNamesOfAFormatGoAsTheOneTheRequestKnows_data();
    void otherNamesOfAFormatGoAsTheOneTheRequestKnows();
    void edgeCasesOfARun_data();
    void edgeCasesOfARun();
    void aFailedRequestStopsTheRun_data();
    void aFailedRequestStopsTheRun();
    void stopWhileAPhotoIsSentLetsTheRequestFinish_data();
    void stopWhileAPhotoIsSentLetsTheRequestFinish();
    void aStopDuringTheSessionCheckAsksForNoFigures();
    void aPhotoThatCannotBeEncodedIsNotSent();
    void theProgramEndingStopsTheRunSilently();
    void figuresThatChangeDuringTheRunStopIt();
    void aTurnAppliesToPreviewAndSentPhoto();
    void everyFormatTurnsEveryWay();
    void aPhotoArrivesUprightWithItsDateAndWithoutItsPlace_data();
    void aPhotoArrivesUprightWithItsDateAndWithoutItsPlace();
    void refusalsBeforeTheRunStarts_data();
    void refusalsBeforeTheRunStarts();
    void progressOfOnePhotoAddsUpTo220();
    void uploadProgressFollowsTheBytesSent();
    void theRunTellsOfEachConfirmationBeforeItsDescription();
    void aDescriptionAloneIsTheRequestTheRunWouldSend();
    void aDescriptionAloneIsTriedTwice_data();
    void aDescriptionAloneIsTriedTwice();
    void preparingAheadChangesNothingSeenOrSent_data();
    void preparingAheadChangesNothingSeenOrSent();
    void theNextPhotosArePreparedWhileOneTravels();
    void aStopWhileAPhotoIsPreparedIsImmediateAndDropsTheRest();
    void neitherTheNextRunNorTheEndWaitsForAPhotoGivenUp();
    void theRunTellsBeforeAskingForUploadDone_data();
    void theRunTellsBeforeAskingForUploadDone();
    void theRunTellsItsFollowersWhereItStands_data();
    void theRunTellsItsFollowersWhereItStands();
};

// Start, progress that only grows, each photo the service confirmed with the
// bytes of its upload, and how it ended: a failure is no "Zrušit".
void UploadRunTest::theRunTellsItsFollowersWhereItStands_data() {
    QTest::addColumn<Script>("druha"); // the second photo's answers
    QTest::addColumn<bool>("zrusit");  // "Zrušit" while the second is sent
    QTest::addColumn<QStringList>("udalosti");

    QTest::newRow("every photo sent")
        << celaFotka() << false << QStringList{"start 2", "sent", "sent", "complete"};
    QTest::newRow("a failure") << Script{ScriptedExchange::reply(500), ScriptedExchange::reply(500)}
                               << false << QStringList{"start 2", "sent", "stopped"};
    // While the service holds the second photo's upload-done: it is confirmed.
    Script pomala = celaFotka();
    pomala[1].afterDelay(300);
    QTest::newRow("Zrušit") << pomala << true
                            << QStringList{"start 2", "sent", "sent", "cancelled"};
}

void UploadRunTest::theRunTellsItsFollowersWhereItStands() {
    QFETCH(Script, druha);
    QFETCH(bool, zrusit);
    QFETCH(QStringList, udalosti);

    UploadFixture f;
    RecordingObserver pozorovatel;
    f.run.pozorovatel = &pozorovatel;
    pridej(f, {"p1.png", "p2.png"});
    f.odpovez(celaFotka());
    f.odpovez(druha);
    bool stisknuto = false;
    f.seams.pump.onCall = [&](int) {
        if (zrusit && !stisknuto && f.server.requestCount() == 5) {
            stisknuto = true;
            f.run.Zrusit();
        }
    };

    f.run.Dokoncit();

    QCOMPARE(pozorovatel.udalosti, udalosti);
    QList<qint64> telaUploadu;
    for (const QByteArray& pozadavek : f.server.requests())
        if (pozadavek.startsWith("POST "))
            telaUploadu.append(pozadavek.size() - pozadavek.indexOf("\r\n\r\n") - 4);
    QCOMPARE(pozorovatel.odeslano, telaUploadu.first(pozorovatel.odeslano.size()));
    QVERIFY(!pozorovatel.prubeh.isEmpty());
    for (qsizetype i = 1; i < pozorovatel.prubeh.size(); ++i) {
        QVERIFY(pozorovatel.prubeh[i].first >= pozorovatel.prubeh[i - 1].first);
        QCOMPARE(pozorovatel.prubeh[i].second, 2 * 220);
    }
    if (udalosti.last() == QStringLiteral("complete"))
        QCOMPARE(pozorovatel.prubeh.last().first, 2 * 220);
}

// The journal hears of a confirmation before anything else is sent for the
// photo (a kill right after it must find it recorded) and of a description
// only once the service accepted it.
void UploadRunTest::theRunTellsOfEachConfirmationBeforeItsDescription() {
    UploadFixture f;
    pridej(f, {"p1.png", "Léto 2005.PNG", "p3.png"});
    f.okno.tagy = QStringLiteral("auto, řeka");
    f.okno.idKategorie = 7;
    f.odpovez(celaFotka("501"));
    f.odpovez(celaFotka("502"));
    f.odpovez(
        {prijato(), id("503"), ScriptedExchange::reply(500, ""), ScriptedExchange::reply(500, "")});
    QList<int> pozadavkuPriPotvrzeni;
    f.okno.priPotvrzeni = [&] { pozadavkuPriPotvrzeni.append(f.server.requestCount()); };

    f.run.Dokoncit();

    QStringList zpravy;
    for (const QString& u : f.udalosti)
        if (u.startsWith("potvrzena") || u.startsWith("popsana") || u.startsWith("odebrana"))
            zpravy.append(u);
    // The third photo's description failed: it stays confirmed, undescribed,
    // and leaves the list as a confirmed photo does when the run stops.
    QCOMPARE(zpravy, (QStringList{"potvrzena 0 501", "popsana 0", "potvrzena 1 502", "popsana 1",
                                  "potvrzena 2 503", "odebrana 0", "odebrana 0", "odebrana 0"}));
    QCOMPARE(pozadavkuPriPotvrzeni, (QList<int>{2, 5, 8}));
    QCOMPARE(f.okno.potvrzene.size(), 3);
    const upload_requests::PhotoDescription& druha = f.okno.potvrzene[1];
    QCOMPARE(druha.idFotky, 502);
    QCOMPARE(druha.nazev, QStringLiteral("Léto 2005"));
    QCOMPARE(druha.tagy, QStringLiteral("auto, řeka"));
    QCOMPARE(druha.idKategorie, 7);
    QCOMPARE(druha.idAlba, 4711);
}

// The window hears that a photo's upload-done request is about to go out
// before it does (a kill from then on must find the photo maybe on the
// service), and that the service holds nothing only when the first answer
// says so: a repeat after a lost answer gets 0 for an upload the first one
// finished.
void UploadRunTest::theRunTellsBeforeAskingForUploadDone_data() {
    QTest::addColumn<Script>("skript");
    QTest::addColumn<QStringList>("potom"); // what the window hears after the request
    QTest::newRow("confirmed") << celaFotka("501") << QStringList{"potvrzena 0 501", "popsana 0"};
    QTest::newRow("the first answer 0") << Script{prijato(), id("0")} << QStringList{"neni 0"};
    QTest::newRow("the first answer lost, the repeat 0")
        << Script{prijato(), ScriptedExchange::reset(), id("0")} << QStringList{};
    QTest::newRow("no answer twice")
        << Script{prijato(), ScriptedExchange::reset(), ScriptedExchange::reset()} << QStringList{};
}

void UploadRunTest::theRunTellsBeforeAskingForUploadDone() {
    QFETCH(Script, skript);
    QFETCH(QStringList, potom);
    UploadFixture f;
    pridej(f, {"p1.png"});
    f.odpovez(skript);
    int pozadavkuPriDotazu = -1;
    f.okno.priDotazu = [&] { pozadavkuPriDotazu = f.server.requestCount(); };

    f.run.Dokoncit();

    QStringList zpravy;
    for (const QString& u : f.udalosti)
        if (u.startsWith("dotazana") || u.startsWith("neni") || u.startsWith("potvrzena") ||
            u.startsWith("popsana"))
            zpravy.append(u);
    QVERIFY(!zpravy.isEmpty());
    // Under the stamp the request carries.
    const QString znacka = zpravy.takeFirst();
    QVERIFY2(znacka.startsWith(QStringLiteral("dotazana 0 ")), qPrintable(znacka));
    QVERIFY(f.radkyPozadavku()[1].contains(QStringLiteral("/uploaddone.php?sessid=") +
                                           znacka.section(QLatin1Char(' '), 2) + QLatin1Char('&')));
    QCOMPARE(zpravy, potom);
    QCOMPARE(pozadavkuPriDotazu, 1); // only the upload had gone out
}

// Sent on its own after a restart, a description is the very request the
// run sends: the same bytes on the same client.
void UploadRunTest::aDescriptionAloneIsTheRequestTheRunWouldSend() {
    UploadFixture f;
    pridej(f, {"Léto 2005.PNG"});
    f.okno.tagy = QStringLiteral("auto, krajina, řeka");
    f.okno.idKategorie = 3;
    f.odpovez(celaFotka("123"));
    f.run.Dokoncit();
    QCOMPARE(f.server.requestCount(), 3);
    const QByteArray behem = f.server.requests()[2];

    f.odpovez({popsano()});
    QVERIFY(posliJenPopis(*f.klienti.HTTPuploadpopis, f.prostredi, f.seams.seams(), f.stav.Sessid,
                          f.okno.potvrzene.first())
                .succeeded);
    QCOMPARE(f.server.requestCount(), 4);
    QCOMPARE(f.server.requests()[3], behem);
    QVERIFY(behem.startsWith("GET /abc123/ephoto.php?pid=123&name=L%E9to+2005&"));
    QVERIFY(!f.prostredi.busy);
}

// Accepted, or else refused by the service's own answer (4xx: the photo is not
// there for this account) or no verdict at all (no answer, or the service's
// own failure), which a due description is kept for.
void UploadRunTest::aDescriptionAloneIsTriedTwice_data() {
    QTest::addColumn<Script>("skript");
    QTest::addColumn<int>("pozadavku");
    QTest::addColumn<bool>("prijat");
    QTest::addColumn<bool>("odmitnut");
    QTest::newRow("accepted") << Script{popsano()} << 1 << true << false;
    QTest::newRow("a 500, then accepted")
        << Script{ScriptedExchange::reply(500, ""), popsano()} << 2 << true << false;
    QTest::newRow("refused twice")
        << Script{ScriptedExchange::reply(500, ""), ScriptedExchange::reply(403, "")} << 2 << false
        << true;
    QTest::newRow("the service failing twice")
        << Script{ScriptedExchange::reply(500, ""), ScriptedExchange::reply(503, "")} << 2 << false
        << false;
    QTest::newRow("the connection reset twice")
        << Script{ScriptedExchange::reset(), ScriptedExchange::reset()} << 2 << false << false;
}

void UploadRunTest::aDescriptionAloneIsTriedTwice() {
    QFETCH(Script, skript);
    QFETCH(int, pozadavku);
    QFETCH(bool, prijat);
    QFETCH(bool, odmitnut);
    UploadFixture f;
    f.odpovez(skript);
    const upload_requests::PhotoDescription popis{77, QStringLiteral("a&b"), QString(), 0, 4711};
    const TransferResult vysledek = posliJenPopis(*f.klienti.HTTPuploadpopis, f.prostredi,
                                                  f.seams.seams(), f.stav.Sessid, popis);
    QCOMPARE(vysledek.succeeded, prijat);
    QCOMPARE(popisOdmitnut(vysledek), odmitnut);
    QCOMPARE(f.server.requestCount(), pozadavku);
    QCOMPARE(f.radkyPozadavku().first(),
             QStringLiteral("GET /abc123/ephoto.php?pid=77&name=a%26b&comment=&keywords=&access1=1"
                            "&id_category=0&id_album=4711&_Button_Send=1"));
}

void UploadRunTest::aCompleteRunSendsEveryPhotoAndEndsOnTheDoneStep() {
    UploadFixture f;
    pridej(f, {"velka.jpg", "Léto 2005.PNG", "bitmapa.bmp"});
    f.okno.tagy = QStringLiteral("auto, krajina");
    f.okno.idKategorie = 7;
    for (const char* idFotky : {"501", "502", "503"})
        f.odpovez(celaFotka(idFotky));

    f.run.Dokoncit();

    QCOMPARE(f.okno.krok, Krok::Hotovo);
    QVERIFY2(f.chyby().isEmpty(), qPrintable(f.chyby().join('|')));
    QCOMPARE(f.okno.fotky.size(), 3); // the list stays as it is
    QCOMPARE(f.stav.PocetFotek, 3);
    QVERIFY(!f.stav.UploadZrusen);
    const QStringList radky = f.radkyPozadavku();
    QCOMPARE(radky.size(), 9);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(radky[3 * i].startsWith("POST /abc123/cgi-bin/upload.cgi?sessid="));
        QVERIFY(radky[3 * i + 1].startsWith("GET /abc123/uploaddone.php?sessid="));
        QVERIFY(radky[3 * i + 2].startsWith(
            QStringLiteral("GET /abc123/ephoto.php?pid=%1&").arg(501 + i)));
    }
    QVERIFY(radky[5].contains("&name=L%E9to+2005&comment=&keywords=auto,+krajina&access1=1&"
                              "id_category=7&id_album=4711&_Button_Send=1"));
    QVERIFY(radky[8].contains("&name=bitmapa&"));

    // Each photo has its own stamp, also within one clock second.
    QSet<QString> znacky;
    for (int i = 0; i < 3; ++i)
        znacky.insert(radky[3 * i].section('=', 1));
    QCOMPARE(znacky.size(), 3);

    const QList<QImage> fotky = odeslane(f);
    QCOMPARE(fotky.size(), 3);
    QCOMPARE(sizeOf(fotky[0]), QStringLiteral("800x599"));
    QCOMPARE(sizeOf(fotky[1]), QStringLiteral("300x200"));
    QCOMPARE(sizeOf(fotky[2]), QStringLiteral("40x60"));
    QVERIFY(f.server.requests()[0].contains("Content-Type: image/jpg\r\n\r\n\xff\xd8"));
    QVERIFY(f.server.requests()[3].contains("Content-Type: image/png\r\n\r\n\x89PNG"));
    QVERIFY(f.server.requests()[6].contains("Content-Type: image/bmp\r\n\r\nBM"));

    QCOMPARE(f.okno.popisky, (QStringList{upload_texts::kPripravuji, "Odesílám fotku : 1 z 3",
                                          "Odesílám fotku : 2 z 3", "Odesílám fotku : 3 z 3"}));
    QCOMPARE(f.okno.nahledy.size(), 3);
    QCOMPARE(f.okno.nahledy[0].size(), QSize(100, 100));
    QCOMPARE(f.okno.jedna, 220);
    QCOMPARE(f.okno.celkem, 660);
    QCOMPARE(f.okno.maximum, 660);
    QVERIFY(f.udalosti.contains(QStringLiteral("status: ") + upload_texts::kZmensuji));
    QCOMPARE(f.prostredi.status, QString()); // emptied after each shrink
    QVERIFY(!f.prostredi.busy);
    QCOMPARE(f.relace.prihlaseniVolano, 3);
    QCOMPARE(f.relace.limitVolano, 3);
    // 200 ms after each photo and before the done step, nothing else: the
    // photos of one clock second do not wait for the next.
    QCOMPARE(f.seams.clock.waits, QList<int>(4, 200));
}

void UploadRunTest::theThreeRequestsByteForByte() {
    UploadFixture f;
    for (int i = 0; i < 12; ++i)
        f.okno.fotky.append({QString(), cesta("p1.png"), 0});
    pridej(f, {"Léto 2005.PNG"});
    f.okno.tagy = QStringLiteral("auto, krajina, řeka");
    f.okno.idKategorie = 3;
    f.stav.PocetFotek = 13;
    f.seams.clock.current = QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9));
    f.odpovez(celaFotka("123"));

    f.run.NahrajFotky(12);

    QVERIFY(f.chyby().isEmpty());
    const QByteArrayList pozadavky = f.server.requests();
    QCOMPARE(pozadavky.size(), 3);
    const QByteArray znacka =
        QByteArray::number(CasovaZnacka(f.seams.clock.current.addMSecs(-200)));
    QCOMPARE(znacka, QByteArray("174837909"));
    const QByteArray host = "Host: " + f.server.hostAndPort().toLatin1() + "\r\n";
    const QByteArray agent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                             "Accept: text/html, */*\r\n";

    const QByteArray foto = fotkaZPozadavku(pozadavky[0]);
    QVERIFY(foto.startsWith("\x89PNG"));
    const QByteArray telo = TeloUploadu({znacka.toLongLong(), 12, ".PNG", foto, 4711});
    QCOMPARE(pozadavky[0],
             "POST /abc123/cgi-bin/upload.cgi?sessid=" + znacka + " HTTP/1.0\r\n" + host + agent +
                 "Accept-Encoding: gzip,deflate\r\n"
                 "Content-Type: multipart/form-data; boundary=-----zorvik----" +
                 znacka + "---\r\n" + "Content-Length: " + QByteArray::number(telo.size()) +
                 "\r\n\r\n" + telo);
    QVERIFY(telo.contains("filename=\"fotka12.PNG\"\r\nContent-Type: image/png\r\n"));
    QVERIFY(telo.endsWith("name=\"aid\"\r\n\r\n4711\r\n-------zorvik----" + znacka + "-----\r\n"));

    QCOMPARE(pozadavky[1], "GET /abc123/uploaddone.php?sessid=" + znacka +
                               "&mes=201&redir=1&step=1&uploader=1 HTTP/1.1\r\n" + host + agent +
                               "\r\n");
    QCOMPARE(pozadavky[2],
             "GET /abc123/ephoto.php?pid=123&name=L%E9to+2005&comment=&keywords=auto,+krajina,+"
             "%F8eka&access1=1&id_category=3&id_album=4711&_Button_Send=1 HTTP/1.1\r\n" +
                 host + agent + "Accept-Charset: windows-1250\r\n\r\n");
}

// The request names a photo's type by its extension and knows six of them:
// a JPEG, TIFF or bitmap named otherwise goes under the one it knows, and its
// description name loses its own extension.
void UploadRunTest::otherNamesOfAFormatGoAsTheOneTheRequestKnows_data() {
    QTest::addColumn<QString>("soubor");
    QTest::addColumn<QByteArray>("hlavicky"); // of the photo's part
    QTest::addColumn<QByteArray>("zacatek");  // of the photo's bytes
    QTest::addColumn<QByteArray>("nazev");    // in the description
    QTest::newRow("jpe") << "dovolena.jpe"
                         << QByteArray("filename=\"fotka0.jpeg\"\r\nContent-Type: image/jpeg\r\n")
                         << QByteArray("\xff\xd8\xff") << QByteArray("name=dovolena&");
    QTest::newRow("JFIF in mixed case")
        << "Obr.Jfif" << QByteArray("filename=\"fotka0.jpeg\"\r\nContent-Type: image/jpeg\r\n")
        << QByteArray("\xff\xd8\xff") << QByteArray("name=Obr&");
    QTest::newRow("TIFF in capitals")
        << "SKEN.TIFF" << QByteArray("filename=\"fotka0.TIF\"\r\nContent-Type: image/tif\r\n")
        << QByteArray("II*") << QByteArray("name=SKEN&");
    QTest::newRow("dib") << "plan.dib"
                         << QByteArray("filename=\"fotka0.bmp\"\r\nContent-Type: image/bmp\r\n")
                         << QByteArray("BM") << QByteArray("name=plan&");
}

void UploadRunTest::otherNamesOfAFormatGoAsTheOneTheRequestKnows() {
    QFETCH(QString, soubor);
    QFETCH(QByteArray, hlavicky);
    QFETCH(QByteArray, zacatek);
    QFETCH(QByteArray, nazev);
    UploadFixture f;
    pridej(f, {soubor});
    f.stav.PocetFotek = 1;
    f.odpovez(celaFotka());

    f.run.NahrajFotky(0);

    QVERIFY(f.chyby().isEmpty());
    const QByteArrayList pozadavky = f.server.requests();
    QCOMPARE(pozadavky.size(), 3);
    QVERIFY2(pozadavky[0].contains("; name=\"photo1\"; " + hlavicky + "\r\n"),
             pozadavky[0].left(600).constData());
    QVERIFY(fotkaZPozadavku(pozadavky[0]).startsWith(zacatek));
    QCOMPARE(sizeOf(dekoduj(fotkaZPozadavku(pozadavky[0]))), QStringLiteral("40x60"));
    QVERIFY2(pozadavky[2].contains("&" + nazev), pozadavky[2].constData());
}

void UploadRunTest::edgeCasesOfARun_data() {
    QTest::addColumn<QStringList>("soubory");
    QTest::addColumn<Script>("skript");
    QTest::addColumn<Limits>("limity");
    // "login" or "limit": that call fails; "... told": after a message of its own
    QTest::addColumn<QString>("selze");
    QTest::addColumn<int>("pozadavku");
    QTest::addColumn<QStringList>("odeslano");
    QTest::addColumn<QStringList>("zpravy");
    QTest::addColumn<QStringList>("zbyva");
    QTest::addColumn<int>("krok");

    const int hotovo = int(Krok::Hotovo), vyber = int(Krok::VyberFotek);
    QTest::newRow("801 x 600 is shrunk")
        << QStringList{"velka.jpg"} << celaFotka() << Limits{} << QString() << 3
        << QStringList{"800x599"} << QStringList{} << QStringList{"velka.jpg"} << hotovo;
    QTest::newRow("800 x 800 stays")
        << QStringList{"ctverec.jpg"} << celaFotka() << Limits{} << QString() << 3
        << QStringList{"800x800"} << QStringList{} << QStringList{"ctverec.jpg"} << hotovo;
    QTest::newRow("upper-case JPG")
        << QStringList{"FOTO.JPG"} << celaFotka() << Limits{} << QString() << 3
        << QStringList{"200x100"} << QStringList{} << QStringList{"FOTO.JPG"} << hotovo;
    QTest::newRow("deleted file") << QStringList{"ctverec.jpg", "smazana.jpg", "FOTO.JPG"}
                                  << celaFotka() << Limits{} << QString() << 3
                                  << QStringList{"800x800"}
                                  << QStringList{kNeulozeno.arg(upload_texts::kFotkaNenalezena)}
                                  << QStringList{"smazana.jpg", "FOTO.JPG"} << vyber;
    QTest::newRow("file replaced by garbage")
        << QStringList{"smeti.jpg", "FOTO.JPG"} << Script{} << Limits{} << QString() << 0
        << QStringList{} << QStringList{kNeulozeno.arg(upload_texts::kFotkaNenalezena)}
        << QStringList{"smeti.jpg", "FOTO.JPG"} << vyber;
    QTest::newRow("limit reached at photo 2")
        << QStringList{"p1.png", "p2.png", "p3.png"} << celaFotka()
        << Limits{{0, 1 << 20}, {1 << 20, 1 << 20}} << QString() << 3 << QStringList{"30x20"}
        << QStringList{upload_texts::kLimitPrekrocen} << QStringList{"p2.png", "p3.png"} << vyber;
    // The login and the limit fetch show their own dialog and messages; the
    // run adds one only where nothing has said why it stops: a cancelled
    // login, or an answer without the figures. Unknown figures are never a
    // reached limit.
    QTest::newRow("no session") << QStringList{"p1.png"} << Script{} << Limits{} << "login" << 0
                                << QStringList{}
                                << QStringList{kNeulozeno.arg(upload_texts::kMusiteSePrihlasit)}
                                << QStringList{"p1.png"} << vyber;
    QTest::newRow("a login that could not reach the service")
        << QStringList{"p1.png"} << Script{} << Limits{} << "login told" << 0 << QStringList{}
        << QStringList{} << QStringList{"p1.png"} << vyber;
    QTest::newRow("no figures, the fetch has said why")
        << QStringList{"p1.png"} << Script{} << Limits{} << "limit told" << 0 << QStringList{}
        << QStringList{} << QStringList{"p1.png"} << vyber;
    QTest::newRow("an answer without the figures")
        << QStringList{"p1.png"} << Script{} << Limits{} << "limit" << 0 << QStringList{}
        << QStringList{kDataLimitUnreadable} << QStringList{"p1.png"} << vyber;
    QTest::newRow("figures unknown after the fetch")
        << QStringList{"p1.png", "p2.png"} << celaFotka() << Limits{{0, 1 << 20}, {-1, -1}}
        << QString() << 3 << QStringList{"30x20"} << QStringList{kDataLimitUnreadable}
        << QStringList{"p2.png"} << vyber;
}

void UploadRunTest::edgeCasesOfARun() {
    QFETCH(QStringList, soubory);
    QFETCH(Script, skript);
    QFETCH(Limits, limity);
    QFETCH(QString, selze);
    QFETCH(int, pozadavku);
    QFETCH(QStringList, odeslano);
    QFETCH(QStringList, zpravy);
    QFETCH(QStringList, zbyva);
    QFETCH(int, krok);

    UploadFixture f;
    pridej(f, soubory);
    f.relace.limity = limity;
    f.relace.prihlaseni = [selze] { return !selze.startsWith(u"login"); };
    f.relace.limitSeNacte = !selze.startsWith(u"limit");
    f.relace.oznameno = selze.endsWith(u"told");
    for (const ScriptedExchange& e : skript)
        f.server.enqueue(e);

    f.run.Dokoncit();

    QCOMPARE(f.server.requestCount(), pozadavku);
    QStringList velikosti;
    for (const QImage& foto : odeslane(f))
        velikosti.append(sizeOf(foto));
    QCOMPARE(velikosti, odeslano);
    QCOMPARE(f.chyby(), zpravy);
    QCOMPARE(zbyle(f), zbyva);
    QCOMPARE(int(f.okno.krok), krok);
    QCOMPARE(f.stav.UploadZrusen, krok != int(Krok::Hotovo));
    QVERIFY(!f.prostredi.busy);
}

void UploadRunTest::aFailedRequestStopsTheRun_data() {
    QTest::addColumn<Script>("skript"); // for the second of two photos
    QTest::addColumn<int>("pozadavku");
    QTest::addColumn<QString>("zprava"); // empty: the run completes
    QTest::addColumn<int>("zbyva");

    const auto nepodarilo = [](const QString& duvod) { return kNeulozeno.arg(duvod); };
    const ScriptedExchange reset = ScriptedExchange::reset();
    const ScriptedExchange chyba500 = ScriptedExchange::reply(500);

    QTest::newRow("upload reset, then taken")
        << Script{reset, prijato(), id("7"), popsano()} << 7 << QString() << 2;
    QTest::newRow("upload reset twice")
        << Script{reset, reset} << 5 << nepodarilo(upload_texts::kServerOdmitlFotku) << 1;
    QTest::newRow("upload 500, then taken")
        << Script{chyba500, prijato(), id("7"), popsano()} << 7 << QString() << 2;
    QTest::newRow("upload 500 twice")
        << Script{chyba500, chyba500} << 5 << nepodarilo(upload_texts::kServerOdmitlFotku) << 1;
    QTest::newRow("upload 302 at once")
        << Script{ScriptedExchange::redirect("/x"), id("7"), popsano()} << 6 << QString() << 2;
    QTest::newRow("upload stalls twice")
        << Script{ScriptedExchange::stall(), ScriptedExchange::stall()} << 5
        << nepodarilo(upload_texts::kServerOdmitlFotku) << 1;
    QTest::newRow("upload-done 500 twice") << Script{prijato(), chyba500, chyba500} << 6
                                           << nepodarilo(upload_texts::kServerNezpracoval) << 1;
    QTest::newRow("upload-done 302 is no success")
        << Script{prijato(), ScriptedExchange::redirect("/x"), ScriptedExchange::redirect("/x")}
        << 6 << nepodarilo(upload_texts::kServerNezpracoval) << 1;
    QTest::newRow("upload-done reset, then 8")
        << Script{prijato(), reset, id("8"), popsano()} << 7 << QString() << 2;
    for (const char* odpoved : {"0", "", "abc", "12x", "4294967296"})
        QTest::addRow("upload-done answers \"%s\"", odpoved)
            << Script{prijato(), id(odpoved)} << 5
            << nepodarilo(upload_texts::kNepodariloSeZpracovat) << 1;
    // The photo is on the service by now: it leaves the list so that a new
    // run does not send it twice, and the message says it got there.
    QTest::newRow("description 500 twice")
        << Script{prijato(), id("8"), chyba500, chyba500} << 7
        << upload_texts::kFotkaBezPopisu.arg(upload_texts::kServerOdmitlPopis) << 0;
    QTest::newRow("description 200")
        << Script{prijato(), id("8"), ScriptedExchange::reply(200)} << 6 << QString() << 2;
}

void UploadRunTest::aFailedRequestStopsTheRun() {
    QFETCH(Script, skript);
    QFETCH(int, pozadavku);
    QFETCH(QString, zprava);
    QFETCH(int, zbyva);

    UploadFixture f;
    pridej(f, {"p1.png", "p2.png"});
    f.odpovez(celaFotka());
    for (const ScriptedExchange& e : skript)
        f.server.enqueue(e);

    f.run.Dokoncit();

    QCOMPARE(f.server.requestCount(), pozadavku);
    QCOMPARE(f.chyby(), zprava.isEmpty() ? QStringList() : QStringList{zprava});
    QCOMPARE(f.okno.fotky.size(), zbyva);
    QCOMPARE(f.okno.krok, zprava.isEmpty() ? Krok::Hotovo : Krok::VyberFotek);
    QCOMPARE(f.prostredi.status, QString());
    QVERIFY(!f.prostredi.busy);
}

void UploadRunTest::stopWhileAPhotoIsSentLetsTheRequestFinish_data() {
    QTest::addColumn<int>("pozadavek"); // "Zrušit" while the server holds this request
    QTest::addColumn<QStringList>("zbyva");

    // Photo 3 of 5. Until the service has confirmed it, it stays on the list.
    QTest::newRow("its upload") << 7 << QStringList{"p3.png", "p4.png", "p5.png"};
    QTest::newRow("its upload-done") << 8 << QStringList{"p4.png", "p5.png"};
    QTest::newRow("its description") << 9 << QStringList{"p4.png", "p5.png"};
}

void UploadRunTest::stopWhileAPhotoIsSentLetsTheRequestFinish() {
    QFETCH(int, pozadavek);
    QFETCH(QStringList, zbyva);

    UploadFixture f;
    pridej(f, {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"});
    f.odpovez(celaFotka());
    f.odpovez(celaFotka());
    Script treti = celaFotka();
    treti[pozadavek - 7].afterDelay(300);
    f.odpovez(treti);
    bool stisknuto = false;
    f.seams.pump.onCall = [&](int) {
        if (!stisknuto && f.server.requestCount() == pozadavek) {
            stisknuto = true;
            f.run.Zrusit();
        }
    };

    f.run.Dokoncit();

    QVERIFY(stisknuto);
    QCOMPARE(f.server.requestCount(), pozadavek); // that request, and nothing after it
    QVERIFY(f.chyby().isEmpty());
    QCOMPARE(zbyle(f), zbyva);
    QCOMPARE(f.okno.krok, Krok::VyberFotek);
    QVERIFY(f.okno.preruseni);
    QVERIFY(f.stav.UploadZrusen);
    QVERIFY(!f.prostredi.busy);
}

// The session check lets events run: "Zrušit" pressed meanwhile ends the
// photo there, before the data-limit figures (and any question about them).
// The check and the figures keep the window busy throughout.
void UploadRunTest::aStopDuringTheSessionCheckAsksForNoFigures() {
    UploadFixture f;
    pridej(f, {"p1.png", "p2.png", "p3.png"});
    f.odpovez(celaFotka());
    QList<bool> busyAtCheck;
    f.relace.prihlaseni = [&] {
        busyAtCheck.append(f.prostredi.busy);
        if (f.relace.prihlaseniVolano == 2)
            f.run.Zrusit();
        return true;
    };

    f.run.Dokoncit();

    QCOMPARE(f.relace.prihlaseniVolano, 2);
    QCOMPARE(f.relace.limitVolano, 1); // photo 1's only
    QCOMPARE(busyAtCheck, (QList<bool>{true, true}));
    QCOMPARE(f.server.requestCount(), 3);
    QVERIFY(f.chyby().isEmpty());
    QCOMPARE(zbyle(f), (QStringList{"p2.png", "p3.png"}));
    QCOMPARE(f.okno.krok, Krok::VyberFotek);
    QVERIFY(!f.prostredi.busy);
}

void UploadRunTest::aPhotoThatCannotBeEncodedIsNotSent() {
    UploadFixture f;
    pridej(f, {"p1.png", "p2.png"});
    f.odpovez(celaFotka());
    int kodovano = 0;
    f.run.kodovani = [&](const platform::Image& fotka, const QString& pripona) {
        return ++kodovano == 2 ? QByteArray() : photos::encodePhoto(fotka, pripona);
    };

    f.run.Dokoncit();

    QCOMPARE(f.server.requestCount(), 3);
    QCOMPARE(f.chyby(), QStringList{kNeulozeno.arg(upload_texts::kFotkuNelzePrevest)});
    QCOMPARE(zbyle(f), QStringList{"p2.png"});
    QCOMPARE(f.relace.limitVolano, 1); // nothing more is asked for it
}

void UploadRunTest::theProgramEndingStopsTheRunSilently() {
    UploadFixture f;
    pridej(f, {"p1.png", "p2.png"});
    f.odpovez({ScriptedExchange::reply(500).afterDelay(100), ScriptedExchange::reply(500)});
    f.seams.pump.onCall = [&](int) {
        if (f.server.requestCount() == 1)
            f.seams.application.requestQuit(); // the window was closed
    };

    f.run.Dokoncit();

    QVERIFY(f.server.requestCount() <= 2); // photo 2 is never sent
    QVERIFY(f.chyby().isEmpty());
    QVERIFY(f.stav.UploadZrusen);
    QVERIFY(!f.prostredi.busy);
}

void UploadRunTest::figuresThatChangeDuringTheRunStopIt() {
    UploadFixture f;
    pridej(f, {"p1.png", "p2.png"});
    f.odpovez(celaFotka());
    // The user refreshed the figures (a click on the footer) while photo 1 was
    // sent; they now show the limit reached.
    f.seams.pump.onCall = [&](int) {
        if (f.server.requestCount() == 3)
            f.stav.DatovyLimitPreneseno = f.stav.DatovyLimitCelkem;
    };
    f.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);

    f.run.Dokoncit();

    QCOMPARE(f.server.requestCount(), 3);
    QCOMPARE(f.chyby(), QStringList{upload_texts::kLimitPrekrocen});
    QCOMPARE(f.relace.odkazy, QList<PageKind>{PageKind::BrowserUpload});
    QCOMPARE(zbyle(f), QStringList{"p2.png"});
    QCOMPARE(f.okno.krok, Krok::VyberFotek);
}

void UploadRunTest::aTurnAppliesToPreviewAndSentPhoto() {
    UploadFixture f;
    pridej(f, {"otocena.jpg"}, {-1});
    f.odpovez(celaFotka());

    f.run.Dokoncit();

    QCOMPARE(f.okno.krok, Krok::Hotovo);
    const QImage foto = odeslane(f).value(0);
    QCOMPARE(sizeOf(foto), QStringLiteral("200x400")); // 400 x 200 turned a quarter
    // A quarter to the left: the top-right quadrant comes to the top left.
    QCOMPARE(barvaRohu(foto, 5, 5), QStringLiteral("green"));
    QCOMPARE(barvaRohu(foto, 195, 395), QStringLiteral("blue"));

    const QImage nahled = f.okno.nahledy.value(0);
    QCOMPARE(nahled.size(), QSize(100, 100));
    // 400 x 200 gives a 100 x 50 thumbnail, turned to 50 x 100 between bands
    // of the preview colour (red 240, green 240, blue 239).
    QCOMPARE(nahled.pixelColor(10, 50), QColor(240, 240, 239));
    QCOMPARE(barvaRohu(nahled, 28, 3), QStringLiteral("green"));
    QCOMPARE(barvaRohu(nahled, 72, 97), QStringLiteral("blue"));
}

void UploadRunTest::everyFormatTurnsEveryWay() {
    UploadFixture f;
    const QStringList formaty{"r.jpg", "r.png", "r.bmp", "r.gif", "r.tif"};
    const QMap<int, QString> roh{{-3, "blue"}, {-2, "yellow"}, {-1, "green"}, {0, "red"},
                                 {1, "blue"},  {2, "yellow"},  {3, "green"}};
    for (const QString& format : formaty)
        for (int otoceni = -3; otoceni <= 3; ++otoceni) {
            pridej(f, {format}, {otoceni});
            f.odpovez(celaFotka());
        }

    f.run.Dokoncit();

    QCOMPARE(f.okno.krok, Krok::Hotovo);
    const QList<QImage> fotky = odeslane(f);
    QCOMPARE(fotky.size(), formaty.size() * 7);
    for (int i = 0; i < fotky.size(); ++i) {
        const int otoceni = i % 7 - 3;
        const QString popis = formaty[i / 7] + QStringLiteral(" %1").arg(otoceni);
        QVERIFY2(!fotky[i].isNull(), qPrintable(popis));
        const QSize ocekavana = otoceni % 2 ? QSize(60, 40) : QSize(40, 60);
        QCOMPARE(fotky[i].size(), ocekavana);
        QVERIFY2(barvaRohu(fotky[i], 2, 2) == roh[otoceni], qPrintable(popis));
    }
}

// A phone's HEIC, AVIF or WebP goes as a JPEG under a JPEG's name and
// subtype; its description keeps the user's own name.
void UploadRunTest::aPhotoArrivesUprightWithItsDateAndWithoutItsPlace_data() {
    QTest::addColumn<QString>("soubor");
    QTest::addColumn<QByteArray>("nazev");
    QTest::newRow("jpeg from a camera") << "z fotoaparatu.jpg" << QByteArray("z+fotoaparatu");
    QTest::newRow("heic from a phone") << "z telefonu.HEIC" << QByteArray("z+telefonu");
    QTest::newRow("avif from a phone") << "z telefonu.avif" << QByteArray("z+telefonu");
    QTest::newRow("webp from the web") << "z webu.webp" << QByteArray("z+webu");
}

void UploadRunTest::aPhotoArrivesUprightWithItsDateAndWithoutItsPlace() {
    QFETCH(QString, soubor);
    QFETCH(QByteArray, nazev);
    UploadFixture f;
    pridej(f, {soubor});
    f.odpovez(celaFotka());

    f.run.Dokoncit();

    QCOMPARE(f.okno.krok, Krok::Hotovo);
    QByteArray fotka, pozadavekUploadu, popis;
    for (const QByteArray& pozadavek : f.server.requests()) {
        if (pozadavek.startsWith("POST ")) {
            fotka = fotkaZPozadavku(pozadavek);
            pozadavekUploadu = pozadavek;
        }
        if (pozadavek.contains("/ephoto.php"))
            popis = pozadavek;
    }
    QVERIFY(pozadavekUploadu.contains(
        "name=\"photo1\"; filename=\"fotka0.jpg\"\r\nContent-Type: image/jpg\r\n\r\n\xff\xd8\xff"));
    QVERIFY2(popis.contains("&name=" + nazev + "&"), popis.constData());
    // Stood upright: the stored bottom-left quadrant is now top left.
    const QImage foto = dekoduj(fotka);
    QCOMPARE(sizeOf(foto), QStringLiteral("200x400"));
    QCOMPARE(barvaRohu(foto, 5, 5), QStringLiteral("blue"));
    QCOMPARE(barvaRohu(foto, 195, 395), QStringLiteral("green"));
    QCOMPARE(platform::Image::decode(fotka, platform::Image::Format::Jpeg).orientationTag(), 1);
    QVERIFY(fotka.contains(kPorizeno));
    QVERIFY(fotka.contains("K-5 Mark II"));
    QVERIFY(!fotka.contains(kMisto));
    QVERIFY(!fotka.contains(kPoznamkaVyrobce));
}

void UploadRunTest::refusalsBeforeTheRunStarts_data() {
    QTest::addColumn<int>("alba");
    QTest::addColumn<bool>("vybrano");
    QTest::addColumn<Limits>("naZacatku"); // figures already known when "Dokončit" is pressed
    QTest::addColumn<bool>("limitSeNacte");
    QTest::addColumn<bool>("oznameno"); // a failed fetch has said why
    QTest::addColumn<QStringList>("zpravy");
    QTest::addColumn<int>("nacteniLimitu");

    QTest::newRow("no albums") << 0 << false << Limits{{0, 100}} << true << false
                               << QStringList{upload_texts::kZadneAlbum} << 0;
    QTest::newRow("albums but none selected") << 2 << false << Limits{{0, 100}} << true << false
                                              << QStringList{upload_texts::kAlbumNevybrano} << 0;
    QTest::newRow("limit already reached") << 1 << true << Limits{{100, 100}} << true << false
                                           << QStringList{upload_texts::kLimitPrekrocen} << 0;
    QTest::newRow("no figures, the fetch has said why")
        << 1 << true << Limits{{-1, -1}} << false << true << QStringList{} << 1;
    QTest::newRow("no figures, an answer without them")
        << 1 << true << Limits{{-1, -1}} << false << false << QStringList{kDataLimitUnreadable}
        << 1;
}

void UploadRunTest::refusalsBeforeTheRunStarts() {
    QFETCH(int, alba);
    QFETCH(bool, vybrano);
    QFETCH(Limits, naZacatku);
    QFETCH(bool, limitSeNacte);
    QFETCH(bool, oznameno);
    QFETCH(QStringList, zpravy);
    QFETCH(int, nacteniLimitu);

    UploadFixture f;
    pridej(f, {"p1.png"});
    f.okno.alba = alba;
    if (!vybrano)
        f.okno.idAlba.reset();
    f.stav.DatovyLimitPreneseno = naZacatku[0].first;
    f.stav.DatovyLimitCelkem = naZacatku[0].second;
    f.relace.limitSeNacte = limitSeNacte;
    f.relace.oznameno = oznameno;
    f.stav.UploadZrusen = true; // left from an earlier run: untouched by a refusal

    f.run.Dokoncit();

    QCOMPARE(f.chyby(), zpravy);
    QCOMPARE(f.relace.limitVolano, nacteniLimitu);
    QCOMPARE(f.server.requestCount(), 0);
    QVERIFY(f.udalosti.filter("krok").isEmpty()); // the describe step stays
    QCOMPARE(f.okno.fotky.size(), 1);
}

void UploadRunTest::progressOfOnePhotoAddsUpTo220() {
    UploadFixture f;
    pridej(f, {"velka.jpg", "ctverec.jpg"});
    f.odpovez(celaFotka());
    f.odpovez(celaFotka());
    QList<int> poNahledu;
    f.seams.pump.onCall = [&](int) { poNahledu.append(f.okno.jedna); };

    f.run.Dokoncit();

    QCOMPARE(f.okno.krok, Krok::Hotovo);
    QCOMPARE(f.okno.jedna, 220);
    QCOMPARE(f.okno.celkem, 440);
    QCOMPARE(f.okno.nejvyssiJedna, 220);
    // The photo bar starts again at 0 for the second photo; after the shrink of
    // either photo it stands at 100 (callbacks or all at once).
    QVERIFY(poNahledu.contains(0));
    QVERIFY(poNahledu.contains(100));
}

void UploadRunTest::uploadProgressFollowsTheBytesSent() {
    UploadFixture f;
    pridej(f, {"p1.png"});
    f.stav.PocetFotek = 1;
    f.run.PosunPrubeh(100); // the shrink is done
    QCOMPARE(f.okno.jedna, 100);

    // Without a body of a photo under way there is nothing to follow.
    f.run.HTTPuploadWork(500);
    QCOMPARE(f.okno.jedna, 100);

    f.odpovez(celaFotka());
    QList<int> stavy;
    f.klienti.HTTPupload->onProgress = [&](qint64 odeslano) {
        f.run.HTTPuploadWork(odeslano);
        stavy.append(f.okno.jedna);
    };
    f.run.NahrajFotky(0);

    QVERIFY(!stavy.isEmpty());
    QCOMPARE(stavy.last(), 200); // 100 + every byte of the body
    QVERIFY(std::is_sorted(stavy.begin(), stavy.end()));
    QCOMPARE(f.okno.jedna, 220);

    f.stav.UploadZrusen = true;
    f.run.HTTPuploadWork(1);
    QCOMPARE(f.okno.jedna, 220);
}

namespace {

// Everything of a run that the user or the service can see.
struct Viditelne {
    QByteArrayList pozadavky;
    QStringList chyby;
    QList<int> pozadavkuPriChybe; // requests the server had when each message showed
    QStringList zbyva;
    Krok krok = Krok::VyberFotek;
    QStringList udalosti;
    QList<QImage> nahledy;
    int jedna = 0, celkem = 0;
    QList<int> cekani;
    int prihlaseni = 0, limit = 0;
};

} // namespace

// Preparing photos ahead is invisible: the same requests byte for byte (the
// clock is the test's, so the stamps are too), the same messages at the same
// moment of the run, the same previews, labels, bars and pauses, as a run that
// prepares each photo only when its turn comes.
void UploadRunTest::preparingAheadChangesNothingSeenOrSent_data() {
    QTest::addColumn<QStringList>("soubory");
    QTest::addColumn<QList<int>>("otoceni");
    QTest::addColumn<Script>("skript");
    QTest::addColumn<int>("nekodovat"); // this encoding (1-based) fails; 0: none

    Script sest;
    for (int i = 0; i < 6; ++i)
        sest += celaFotka(QByteArray::number(600 + i));
    QTest::newRow("formats and turns")
        << QStringList{"r.jpg", "Léto 2005.PNG", "bitmapa.bmp", "velka.jpg", "r.gif", "r.tif"}
        << QList<int>{1, 0, -1, 2, 3, -2} << sest << 0;
    QTest::newRow("an unreadable photo stops the run when its turn comes")
        << QStringList{"p1.png", "p2.png", "smeti.jpg", "p4.png"} << QList<int>{}
        << celaFotka("7") + celaFotka("8") << 0;
    QTest::newRow("a deleted photo") << QStringList{"ctverec.jpg", "smazana.jpg", "FOTO.JPG"}
                                     << QList<int>{} << celaFotka() << 0;
    QTest::newRow("a photo that cannot be encoded")
        << QStringList{"p1.png", "p2.png", "p3.png"} << QList<int>{} << celaFotka() << 2;
    QTest::newRow("the service refuses a photo")
        << QStringList{"p1.png", "p2.png", "p3.png", "p4.png"} << QList<int>{}
        << celaFotka() + Script{ScriptedExchange::reply(500), ScriptedExchange::reply(500)} << 0;
}

void UploadRunTest::preparingAheadChangesNothingSeenOrSent() {
    QFETCH(QStringList, soubory);
    QFETCH(QList<int>, otoceni);
    QFETCH(Script, skript);
    QFETCH(int, nekodovat);

    const auto spust = [&](int naskok) {
        UploadFixture f;
        pridej(f, soubory, otoceni);
        f.okno.tagy = QStringLiteral("auto, krajina");
        // Each answer takes a while, as over a real link: time to prepare ahead.
        for (ScriptedExchange e : skript)
            f.server.enqueue(e.afterDelay(40));
        f.run.naskok = naskok;
        auto kodovano = std::make_shared<std::atomic<int>>(0);
        f.run.kodovani = [kodovano, nekodovat](const platform::Image& fotka,
                                               const QString& pripona) {
            return ++*kodovano == nekodovat ? QByteArray() : photos::encodePhoto(fotka, pripona);
        };
        Viditelne v;
        f.seams.messages.onShow = [&](const platform::Message&) {
            v.pozadavkuPriChybe.append(f.server.requestCount());
        };

        f.run.Dokoncit();

        // Each run has a server of its own; the port is all that may differ.
        for (QByteArray pozadavek : f.server.requests())
            v.pozadavky.append(pozadavek.replace(f.server.hostAndPort().toLatin1(), "HOST"));
        v.chyby = f.chyby();
        v.zbyva = zbyle(f);
        v.krok = f.okno.krok;
        v.udalosti = f.udalosti;
        v.nahledy = f.okno.nahledy;
        v.jedna = f.okno.jedna;
        v.celkem = f.okno.celkem;
        v.cekani = f.seams.clock.waits;
        v.prihlaseni = f.relace.prihlaseniVolano;
        v.limit = f.relace.limitVolano;
        return v;
    };
    const Viditelne postupne = spust(0);
    const Viditelne napred = spust(2);

    QVERIFY(!postupne.pozadavky.isEmpty());
    QCOMPARE(napred.pozadavky.size(), postupne.pozadavky.size());
    for (qsizetype i = 0; i < postupne.pozadavky.size(); ++i)
        QVERIFY2(napred.pozadavky[i] == postupne.pozadavky[i], qPrintable(QString::number(i)));
    QCOMPARE(napred.chyby, postupne.chyby);
    QCOMPARE(napred.pozadavkuPriChybe, postupne.pozadavkuPriChybe);
    QCOMPARE(napred.zbyva, postupne.zbyva);
    QCOMPARE(napred.krok, postupne.krok);
    QCOMPARE(napred.udalosti, postupne.udalosti);
    QCOMPARE(napred.nahledy, postupne.nahledy);
    QCOMPARE(napred.jedna, postupne.jedna);
    QCOMPARE(napred.celkem, postupne.celkem);
    QCOMPARE(napred.cekani, postupne.cekani);
    QCOMPARE(napred.prihlaseni, postupne.prihlaseni);
    QCOMPARE(napred.limit, postupne.limit);
}

// While a photo's requests are under way, the next photos are being prepared,
// but never more than two past the one being sent.
void UploadRunTest::theNextPhotosArePreparedWhileOneTravels() {
    UploadFixture f;
    pridej(f, {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"});
    for (int i = 0; i < 5; ++i)
        for (ScriptedExchange e : celaFotka())
            f.server.enqueue(e.afterDelay(60));
    std::mutex mutex;
    QList<int> pozadavkuPriKodovani; // for each photo encoded, the requests made by then
    f.run.kodovani = [&](const platform::Image& fotka, const QString& pripona) {
        const std::lock_guard lock(mutex);
        pozadavkuPriKodovani.append(f.server.requestCount());
        return photos::encodePhoto(fotka, pripona);
    };

    f.run.Dokoncit();

    QCOMPARE(f.okno.krok, Krok::Hotovo);
    QCOMPARE(f.server.requestCount(), 15);
    const std::lock_guard lock(mutex);
    QCOMPARE(pozadavkuPriKodovani.size(), 5);
    // Photo 2 was ready before photo 1 had been described.
    QVERIFY2(pozadavkuPriKodovani[1] < 3, qPrintable(QString::number(pozadavkuPriKodovani[1])));
    // Photo k is prepared only once photo k - 2 is being sent, that is, once
    // photo k - 3 is done with its three requests.
    for (int k = 4; k <= 5; ++k)
        QVERIFY2(
            pozadavkuPriKodovani[k - 1] >= 3 * (k - 3),
            qPrintable(QStringLiteral("photo %1 at %2").arg(k).arg(pozadavkuPriKodovani[k - 1])));
}

// "Zrušit" while the run waits for a photo still being prepared ends the run
// at once, without waiting for the worker; what was prepared ahead is never
// sent, and a new run sends the rest from the list as it now is.
void UploadRunTest::aStopWhileAPhotoIsPreparedIsImmediateAndDropsTheRest() {
    UploadFixture f;
    pridej(f, {"p1.png", "p2.png", "p3.png", "p4.png"});
    f.odpovez(celaFotka());
    auto kodovano = std::make_shared<std::atomic<int>>(0);
    auto pustit = std::make_shared<std::atomic<bool>>(false);
    auto drzi = std::make_shared<std::atomic<bool>>(false);
    f.run.kodovani = [kodovano, pustit, drzi](const platform::Image& fotka,
                                              const QString& pripona) {
        if (++*kodovano == 2) { // photo 2 takes its time
            *drzi = true;
            QElapsedTimer limit;
            limit.start();
            while (!*pustit && limit.elapsed() < 10000)
                QThread::msleep(5);
            *drzi = false;
        }
        return photos::encodePhoto(fotka, pripona);
    };
    QElapsedTimer odStisku;
    f.seams.pump.onCall = [&](int) {
        if (!odStisku.isValid() && f.server.requestCount() == 3 && *drzi &&
            f.okno.popisky.last() == QStringLiteral("Odesílám fotku : 2 z 4")) {
            odStisku.start();
            f.run.Zrusit();
        }
    };

    f.run.Dokoncit();

    QVERIFY(odStisku.isValid());
    QVERIFY2(odStisku.elapsed() < 1000, qPrintable(QString::number(odStisku.elapsed())));
    QVERIFY(*drzi); // the worker is still on photo 2
    QCOMPARE(f.server.requestCount(), 3);
    QVERIFY(f.chyby().isEmpty());
    QCOMPARE(zbyle(f), (QStringList{"p2.png", "p3.png", "p4.png"}));
    QCOMPARE(f.okno.krok, Krok::VyberFotek);
    QCOMPARE(f.prostredi.status, QString());
    QVERIFY(!f.prostredi.busy);

    *pustit = true;
    QTRY_VERIFY(!*drzi);
    QTest::qWait(200);
    QCOMPARE(kodovano->load(), 2); // photos 3 and 4 were not prepared after the stop

    // The rest goes in a new run, prepared anew for the list as it now is.
    f.server.takeRequests();
    for (int i = 0; i < 3; ++i)
        f.odpovez(celaFotka());
    f.seams.pump.onCall = nullptr;
    f.run.Dokoncit();
    QCOMPARE(f.okno.krok, Krok::Hotovo);
    const QStringList radky = f.radkyPozadavku();
    QCOMPARE(radky.size(), 9);
    for (int i = 0; i < 3; ++i)
        QVERIFY(radky[3 * i + 2].contains(QStringLiteral("&name=p%1&").arg(i + 2)));
    QVERIFY(f.server.requests()[6].contains("filename=\"fotka2.png\""));
}

// A photo given up by a stop may take long to prepare (a hostile file takes
// long to decode): the next "Dokončit" goes on at once, and ending the window
// does not wait for it either. The worker finishes that step on its own.
void UploadRunTest::neitherTheNextRunNorTheEndWaitsForAPhotoGivenUp() {
    auto kodovano = std::make_shared<std::atomic<int>>(0);
    auto pustit = std::make_shared<std::atomic<bool>>(false);
    auto drzi = std::make_shared<std::atomic<bool>>(false);
    {
        std::optional<UploadFixture> f(std::in_place);
        pridej(*f, {"p1.png", "p2.png", "p3.png"});
        f->odpovez(celaFotka());
        f->run.kodovani = [kodovano, pustit, drzi](const platform::Image& fotka,
                                                   const QString& pripona) {
            if (++*kodovano == 2) { // photo 2 takes its time
                *drzi = true;
                QElapsedTimer limit;
                limit.start();
                while (!*pustit && limit.elapsed() < 8000)
                    QThread::msleep(5);
                *drzi = false;
            }
            return photos::encodePhoto(fotka, pripona);
        };
        bool zastaveno = false;
        f->seams.pump.onCall = [&](int) {
            if (!zastaveno && *drzi && f->server.requestCount() == 3) {
                zastaveno = true;
                f->run.Zrusit();
            }
        };
        f->run.Dokoncit();
        QVERIFY(zastaveno);
        QCOMPARE(zbyle(*f), (QStringList{"p2.png", "p3.png"}));

        f->server.takeRequests();
        for (int i = 0; i < 2; ++i)
            f->odpovez(celaFotka());
        f->seams.pump.onCall = nullptr;
        QElapsedTimer cas;
        cas.start();
        f->run.Dokoncit();
        QCOMPARE(f->okno.krok, Krok::Hotovo);
        QCOMPARE(f->server.requestCount(), 6);
        QVERIFY2(*drzi,
                 qPrintable(QStringLiteral("the next run waited %1 ms for the photo given up")
                                .arg(cas.elapsed())));

        cas.restart();
        f.reset();
        QVERIFY2(cas.elapsed() < 1000, qPrintable(QString::number(cas.elapsed())));
        QVERIFY(*drzi);
    }
    *pustit = true;
    QTRY_COMPARE(photos::UploadPreparation::workersAlive(), 0);
    QCOMPARE(kodovano->load(), 4);
}

QTEST_MAIN(UploadRunTest)
#include "tst_upload_run.moc"
