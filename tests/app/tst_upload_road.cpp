// The whole road of an upload: the program's own windows (offscreen), its
// libcurl client and the local service started as a process.
#include "app/dialogs/novealbum.h"
#include "app/hlavni.h"
#include "photos/photo_encoder.h"
#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/upload_photo.h"
#include "tests/image/codec_fixtures.h"
#include "tests/image/phone_fixtures.h"
#include "tests/support/main_window_access.h"
#include "tests/support/quadrants.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/window_controls.h"
#include "tests/support/window_on_service.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using testing_support::ui;

const QString kPripraveno =
    QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba");

// The service with the account demo / demo and an album of its own, and the
// program's windows made as the program makes them, over scripted seams, with
// demo stored and its password remembered.
struct Cesta : testing_support::WindowOnService {
    explicit Cesta(const QStringList& volbySluzby = {})
        : WindowOnService({.serviceArguments = volbySluzby}) {}

    QByteArray sid;
    qint64 idAlba = 0;
    QTemporaryDir dir;

    bool priprav() {
        if (!ok())
            return false;
        sid = service.logIn("demo", "demo");
        service.createAlbum(sid, "Silnice");
        idAlba = service.albumId("demo", "Silnice");
        return start(); // logs in with the remembered password
    }

    QString fotka(const QString& jmeno, int w, int h, const char* format) {
        const QString cesta = dir.filePath(jmeno);
        testing_support::quadrants(w, h).save(cesta, format);
        return cesta;
    }

    // "Pokračovat >", the album, a category and the keywords, "Dokončit".
    QString popisANahraj(const std::function<void()>& predDokoncenim = {}) {
        QTest::mouseClick(ui(okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        if (!ui(okno()).KrokPopsaniFotek->isVisible())
            return {};
        ui(okno()).PopsaniFotekAlbum->setCurrentIndex(
            ui(okno()).PopsaniFotekAlbum->findText(QStringLiteral("Silnice")));
        ui(okno()).PopsaniFotekKategorie->setCurrentIndex(1);
        ui(okno()).PopsaniFotekTagy->setText(QStringLiteral("auto, krajina, řeka"));
        if (predDokoncenim)
            predDokoncenim();
        QTest::mouseClick(ui(okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        return ui(okno()).PopsaniFotekKategorie->itemText(1);
    }

    // Read with a session of its own: the first one may have ended meanwhile.
    QList<AlbumPhoto> fotkyAlba() const {
        return service.albumPhotos(service.logIn("demo", "demo"), idAlba, true);
    }

    QStringList nazvyAlba() const {
        QStringList nazvy;
        for (const AlbumPhoto& f : fotkyAlba())
            nazvy.append(f.name);
        nazvy.sort();
        return nazvy;
    }

    void pridejTriFotky() {
        seams.fileDialogs.answers.enqueue({fotka("a.png", 300, 200, "PNG"),
                                           fotka("b.png", 300, 200, "PNG"),
                                           fotka("c.png", 300, 200, "PNG")});
        QTest::mouseClick(ui(okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
    }

    QStringList seznam() {
        QStringList jmena;
        for (int i = 0; i < okno().pocetFotek(); ++i)
            jmena.append(QFileInfo(okno().zaznamFotky(i).Soubor).fileName());
        return jmena;
    }

    // True while photo `n` of the run is on its way to the upload host.
    bool odesilaFotku(int n) {
        return ui(okno()).UploadFotekPopisek->text() ==
                   QStringLiteral("Odesílám fotku : %1 z 3").arg(n) &&
               ui(okno()).UploadFotekPrubehJedna->value() > 100;
    }

    // A second run sends the rest: every photo is then on the service once.
    bool posliZbytek() {
        seams.pump.onCall = nullptr;
        seams.messages.shown.clear();
        popisANahraj();
        return seams.messages.shown.isEmpty() && ui(okno()).KrokHotovo->isVisible() &&
               nazvyAlba() == QStringList{"a", "b", "c"};
    }
};

QString barva(const QImage& obraz, int x, int y) {
    const QRgb p = obraz.pixel(x, y);
    for (const auto& [c, jmeno] :
         {std::pair{QColor(Qt::red), "red"}, std::pair{QColor(Qt::green), "green"},
          std::pair{QColor(Qt::blue), "blue"}, std::pair{QColor(Qt::yellow), "yellow"}})
        if (testing_support::closeColour(p, c, 60))
            return QString::fromLatin1(jmeno);
    return QColor(p).name();
}

} // namespace

class UploadRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // "Dokončit" pressed again (here as a screen reader presses it, with no
    // event at all) while the descriptions an unclean end left due go out:
    // nothing runs inside it. Each description goes once, the batch once.
    void dokoncitAgainWhileDueDescriptionsGoStartsNothing() {
        Cesta c;
        QVERIFY2(c.priprav(),
                 qPrintable(c.service.errorText() + c.seams.messages.texts().join('|')));
        QByteArray png;
        QBuffer zapis(&png);
        QVERIFY(zapis.open(QIODevice::WriteOnly));
        testing_support::quadrants(30, 20).save(&zapis, "PNG");
        QList<journal::DueDescription> dluzne;
        for (int i = 1; i <= 2; ++i) {
            const qint64 znacka = 1700000000000 + i;
            QCOMPARE(c.service.upload(c.sid, znacka, c.idAlba, png).status, 200);
            const qint64 id = c.service.uploadDone(c.sid, znacka).toLongLong();
            QVERIFY(id > 0);
            dluzne.append({c.dir.filePath(QStringLiteral("dluzna%1.jpg").arg(i)),
                           {qint32(id), qint32(c.idAlba), 0, QStringLiteral("staré")}});
        }
        testing_support::setDueDescriptions(c.okno(), dluzne);
        c.pridejTriFotky();

        // At every pump from the first press until the run shows.
        bool stisknuto = false;
        int stisku = 0;
        c.seams.pump.onCall = [&](int) {
            if (stisknuto && ui(c.okno()).KrokPopsaniFotek->isVisible()) {
                ++stisku;
                ui(c.okno()).PopsaniFotekTlacitkoNext->click();
            }
        };
        c.popisANahraj([&] { stisknuto = true; });
        QTRY_VERIFY(ui(c.okno()).KrokHotovo->isVisible());
        c.seams.pump.onCall = nullptr;
        QTest::qWait(200);

        QVERIFY(stisku > 4);
        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QCOMPARE(c.nazvyAlba(), (QStringList{"a", "b", "c", "dluzna1", "dluzna2"}));
        QVERIFY(ui(c.okno()).KrokHotovo->isVisible());
    }

    void threePhotosReachTheAlbumAsTheUserChoseThem() {
        Cesta c;
        QVERIFY2(c.priprav(),
                 qPrintable(c.service.errorText() + c.seams.messages.texts().join('|')));
        QCOMPARE(ui(c.okno()).InfoPrihlaseniAnoHodnota->text(), QStringLiteral("demo"));

        c.seams.fileDialogs.answers.enqueue({c.fotka("krajina.jpg", 4000, 3000, "JPG"),
                                             c.fotka("Léto 2005.PNG", 1000, 500, "PNG"),
                                             c.fotka("mapa.bmp", 640, 480, "BMP")});
        QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(c.okno().pocetFotek(), 3);
        ui(c.okno()).VyberFotekSeznam->clearSelection(); // the new photos were selected
        ui(c.okno()).VyberFotekSeznam->item(0)->setSelected(true);
        QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoVpravo, Qt::LeftButton);
        QCOMPARE(c.okno().zaznamFotky(0).Otoceni, 1);

        const QString kategorie = c.popisANahraj();

        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(ui(c.okno()).KrokHotovo->isVisible());
        QCOMPARE(c.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);

        const QList<AlbumPhoto> fotky = c.fotkyAlba();
        QCOMPARE(fotky.size(), 3);
        QMap<QString, AlbumPhoto> podleNazvu;
        for (const AlbumPhoto& f : fotky) {
            podleNazvu.insert(f.name, f);
            QCOMPARE(f.keywords, QStringLiteral("auto, krajina, řeka"));
            QCOMPARE(f.category, kategorie);
        }
        QCOMPARE(podleNazvu.keys(), (QStringList{"Léto 2005", "krajina", "mapa"}));

        // Each in its own format, shrunk to fit 800 x 800, turned as asked.
        const struct {
            QString nazev;
            QByteArray zacatek;
            QSize velikost;
            QString levyHorni;
        } ocekavane[] = {{"krajina", "\xff\xd8\xff", QSize(600, 800), "blue"},
                         {"Léto 2005", "\x89PNG", QSize(800, 400), "red"},
                         {"mapa", "BM", QSize(640, 480), "red"}};
        for (const auto& o : ocekavane) {
            const QByteArray& soubor = podleNazvu[o.nazev].file;
            QVERIFY2(soubor.startsWith(o.zacatek), qPrintable(o.nazev));
            const QImage obraz = QImage::fromData(soubor);
            QCOMPARE(obraz.size(), o.velikost);
            QCOMPARE(barva(obraz, 3, 3), o.levyHorni);
        }

        // The done step opens the album in the browser.
        QTest::mouseClick(ui(c.okno()).HotovoTlacitkoProhlednout, Qt::LeftButton);
        QCOMPARE(c.seams.browser.opened.size(), 1);
        QVERIFY(c.seams.browser.opened[0].endsWith("/photos.php?aid=" + QString::number(c.idAlba)));
    }

    // A phone's HEIC, stored lying with irot (and the same EXIF orientation)
    // and a thumbnail image: the list shows it upright with its size, and the
    // service receives a JPEG, upright, fitted into 800 x 800, under the
    // user's name.
    void aPhonesHeicArrivesAsAnUprightFittedJpeg() {
        Cesta c;
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        fixtures::HeifLayout heic;
        heic.upright = testing_support::quadrants(1200, 1600);
        heic.orientation = 6;
        heic.exif = fixtures::exifWithOrientation(6);
        heic.thumbnail = 320;
        const QString cesta = c.dir.filePath(QStringLiteral("IMG_0042.HEIC"));
        QFile soubor(cesta);
        QVERIFY(soubor.open(QIODevice::WriteOnly) && soubor.write(fixtures::heifFile(heic)) > 0);
        soubor.close();

        c.seams.fileDialogs.answers.enqueue({cesta});
        QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(c.okno().pocetFotek(), 1);
        QCOMPARE(c.okno().VyberFotekSeznamInfoTip(0), QStringLiteral("1200x1600"));

        c.popisANahraj();

        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(ui(c.okno()).KrokHotovo->isVisible());
        const QList<AlbumPhoto> fotky = c.fotkyAlba();
        QCOMPARE(fotky.size(), 1);
        QCOMPARE(fotky[0].name, QStringLiteral("IMG_0042"));
        QVERIFY(fotky[0].file.startsWith("\xff\xd8\xff"));
        const QImage obraz = QImage::fromData(fotky[0].file, "JPG");
        QCOMPARE(obraz.size(), QSize(600, 800));
        QCOMPARE(barva(obraz, 3, 3), QStringLiteral("red"));
        QCOMPARE(barva(obraz, 596, 3), QStringLiteral("green"));
        QCOMPARE(barva(obraz, 3, 796), QStringLiteral("blue"));
    }

    // Over a slow link the photos after the one travelling are prepared
    // meanwhile. The service still gets each photo in the list's order, byte
    // for byte as the run's own steps make it, and while the window names a
    // photo it shows that photo's preview.
    void aRunOverASlowLinkSendsEachPhotoAsItsOwnStepsMakeIt() {
        Cesta c({"--upload-rate", "256", "--latency", "40"});
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        const struct {
            QString jmeno;
            QSize velikost;
            const char* format;
            int otoceni;
            QString levyHorni; // of the turned preview
        } fotky[] = {{"a.jpg", {2400, 1800}, "JPG", 0, "red"},
                     {"b.png", {1000, 600}, "PNG", 1, "blue"},
                     {"c.bmp", {640, 480}, "BMP", 2, "yellow"},
                     {"d.jpg", {1600, 1200}, "JPG", 3, "green"}};
        QStringList cesty;
        for (const auto& f : fotky)
            cesty.append(c.fotka(f.jmeno, f.velikost.width(), f.velikost.height(), f.format));
        c.seams.fileDialogs.answers.enqueue(cesty);
        QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(c.okno().pocetFotek(), 4);
        for (int i = 0; i < 4; ++i) {
            ui(c.okno()).VyberFotekSeznam->clearSelection();
            ui(c.okno()).VyberFotekSeznam->item(i)->setSelected(true);
            for (int k = 0; k < fotky[i].otoceni; ++k)
                QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoVpravo, Qt::LeftButton);
            QCOMPARE(c.okno().zaznamFotky(i).Otoceni, fotky[i].otoceni);
        }
        QMap<QString, QSet<QString>> nahledyPodlePopisku;
        c.seams.pump.onCall = [&](int) {
            const QString popisek = ui(c.okno()).UploadFotekPopisek->text();
            const QPixmap nahled = ui(c.okno()).UploadFotekNahled->pixmap();
            if (popisek.startsWith(QStringLiteral("Odesílám")) && !nahled.isNull())
                nahledyPodlePopisku[popisek].insert(barva(nahled.toImage(), 25, 25));
        };

        c.popisANahraj();

        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(ui(c.okno()).KrokHotovo->isVisible());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(
                nahledyPodlePopisku.value(QStringLiteral("Odesílám fotku : %1 z 4").arg(i + 1)),
                QSet<QString>{fotky[i].levyHorni});

        QList<AlbumPhoto> naSluzbe = c.fotkyAlba();
        std::sort(naSluzbe.begin(), naSluzbe.end(),
                  [](const AlbumPhoto& a, const AlbumPhoto& b) { return a.id < b.id; });
        QCOMPARE(naSluzbe.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(naSluzbe[i].name, QFileInfo(fotky[i].jmeno).completeBaseName());
            platform::Image fotka = photos::NactiFotku(cesty[i]);
            photos::zmensiProUpload(fotka, {});
            photos::applyRotation(fotka, fotky[i].otoceni);
            const QByteArray ocekavana =
                photos::encodePhoto(fotka, QLatin1Char('.') + QFileInfo(cesty[i]).suffix());
            QVERIFY2(naSluzbe[i].file == ocekavana, qPrintable(fotky[i].jmeno));
        }
    }

    void theServiceGoingAwayMidRunLosesNothingAndSendsNothingTwice() {
        Cesta c;
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        c.pridejTriFotky();
        const int port = c.service.port();
        bool zastavena = false;
        c.seams.pump.onCall = [&](int) {
            if (!zastavena && ui(c.okno()).UploadFotekPopisek->text() ==
                                  QStringLiteral("Odesílám fotku : 2 z 3")) {
                zastavena = true;
                c.service.process().stop();
            }
        };

        c.popisANahraj();

        QVERIFY(zastavena);
        // The limit fetch before photo 2 finds no service and says so; the
        // run adds no message of its own.
        QCOMPARE(c.seams.messages.texts(),
                 QStringList{QStringLiteral("Nepodařilo se navázat spojení se serverem pro "
                                            "získání informace o datovém limitu.")});
        QCOMPARE(c.seams.messages.shown[0].caption, QStringLiteral("Chyba"));
        QVERIFY(ui(c.okno()).KrokVyberFotek->isVisible());
        QCOMPARE(c.seznam(), (QStringList{"b.png", "c.png"})); // a.png is on the service
        QCOMPARE(c.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QCOMPARE(ui(c.okno()).Info->text(), kPripraveno);

        // The service comes back; the user sends the rest.
        QVERIFY(c.service.restart({"--port", QString::number(port)}));
        QCOMPARE(c.nazvyAlba(), QStringList{"a"});
        QVERIFY(c.posliZbytek());
    }

    // The service gone before the click: the session check finds nothing,
    // the new login cannot reach the service and says so, and that one
    // message is all the user gets.
    void theServiceDownBeforeAnActionGivesOneMessage_data() {
        QTest::addColumn<bool>("noveAlbum"); // else "Dokončit"
        QTest::newRow("Dokončit") << false;
        QTest::newRow("Založit nové album") << true;
    }
    void theServiceDownBeforeAnActionGivesOneMessage() {
        QFETCH(bool, noveAlbum);
        Cesta c;
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        c.pridejTriFotky();
        QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY(ui(c.okno()).KrokPopsaniFotek->isVisible());
        c.service.process().stop();

        if (noveAlbum) {
            c.seams.dialogs.answers.enqueue([](QDialog& dialog) {
                auto& d = static_cast<TNoveAlbumForm&>(dialog);
                d.show();
                QTest::keyClicks(ui(d).Nazev, QStringLiteral("Hory"));
                QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
                return d.result();
            });
            QTest::mouseClick(ui(c.okno()).PopsaniFotekAlbumPridat, Qt::LeftButton);
        } else {
            QTest::mouseClick(ui(c.okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        }

        QCOMPARE(c.seams.messages.texts(),
                 QStringList{
                     QStringLiteral("Nepodařilo se navázat spojení se serverem pro přihlášení.")});
        QCOMPARE(c.seznam(), (QStringList{"a.png", "b.png", "c.png"}));
        QCOMPARE(c.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    void zrusitStopsTheRunAfterTheRequestUnderWay() {
        Cesta c;
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        c.pridejTriFotky();
        bool zruseno = false;
        c.seams.pump.onCall = [&](int) {
            if (!zruseno && c.odesilaFotku(2)) {
                zruseno = true;
                QTest::mouseClick(ui(c.okno()).UploadFotekTlacitkoZrusit, Qt::LeftButton);
            }
        };

        c.popisANahraj();

        QVERIFY(zruseno);
        QVERIFY(ui(c.okno()).UploadFotekInfoZrusit->isVisibleTo(ui(c.okno()).KrokUploadFotek));
        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(ui(c.okno()).KrokVyberFotek->isVisible());
        QCOMPARE(c.seznam(), (QStringList{"b.png", "c.png"}));
        QCOMPARE(c.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        // b.png reached the upload host but was never confirmed: not in the album.
        QCOMPARE(c.nazvyAlba(), QStringList{"a"});
        QVERIFY(c.posliZbytek());
    }

    // The user lingers on the describe step until the service forgets the
    // session: the run logs in again with the remembered password.
    void aSessionThatEndedIsRenewedByTheRun() {
        Cesta c({"--session-lifetime", "3"});
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        const QString prvniRelace = c.okno().stav().Sessid;
        c.pridejTriFotky();

        c.popisANahraj([] { QTest::qWait(4500); });

        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(ui(c.okno()).KrokHotovo->isVisible());
        QVERIFY(!c.okno().stav().Sessid.isEmpty());
        QVERIFY(c.okno().stav().Sessid != prvniRelace);
        QCOMPARE(c.nazvyAlba(), (QStringList{"a", "b", "c"}));
    }

    void theDataLimitReachedMidRunStopsItWithTheQuestion() {
        Cesta c({"--data-limit", "1"}); // the first photo uses it up
        QVERIFY2(c.priprav(), qPrintable(c.service.errorText()));
        c.pridejTriFotky();
        c.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);

        c.popisANahraj();

        QCOMPARE(c.seams.messages.texts(),
                 QStringList{QStringLiteral("Bylo nahráno velké množství fotek a\ndatový limit "
                                            "pro toto období již byl překročen.\nChcete získat "
                                            "více informací?")});
        QCOMPARE(c.seams.browser.opened.size(), 1);
        QVERIFY(c.seams.browser.opened[0].endsWith(QStringLiteral("/uploadfs.php")));
        QVERIFY(ui(c.okno()).KrokVyberFotek->isVisible());
        QCOMPARE(c.seznam(), (QStringList{"b.png", "c.png"}));
        QCOMPARE(c.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QCOMPARE(c.nazvyAlba(), QStringList{"a"});
    }
};

QTEST_MAIN(UploadRoadTest)
#include "tst_upload_road.moc"
