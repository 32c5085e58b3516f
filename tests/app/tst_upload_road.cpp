// The whole road of an upload: the program's own windows (offscreen), its
// libcurl client and the local service started as a process.
#include "accounts/account_store.h"
#include "app/okna.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "tests/server/service_fixture.h"
#include "tests/support/quadrants.h"
#include "tests/support/scripted_seams.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// One photo as the service's album page shows it.
struct FotkaNaSluzbe {
    QString nazev;
    QString klicovaSlova;
    QString kategorie;
    QByteArray soubor; // the stored file, as served
};

QString mezi(const QString& text, const QString& pred, const QString& po) {
    const qsizetype zacatek = text.indexOf(pred);
    if (zacatek < 0)
        return {};
    const qsizetype od = zacatek + pred.size();
    return text.mid(od, text.indexOf(po, od) - od);
}

const QString kPripraveno =
    QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba");

// The service with the account demo / demo and an album of its own, and the
// program's windows made as the program makes them, over scripted seams, with
// demo stored and its password remembered.
struct Cesta {
    ServiceFixture sluzba;
    QByteArray sid;
    qint64 idAlba = 0;
    QTemporaryDir dir;

    testing_support::ScriptedSeams seams;
    std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeRunOnlySealer();
    platform::MemorySettingsStore nastaveni;
    std::unique_ptr<platform::CurlHttpClientFactory> http;
    std::optional<Okna> okna;

    bool priprav() {
        if (!sluzba.ok())
            return false;
        sid = sluzba.logIn("demo", "demo");
        sluzba.createAlbum(sid, "Silnice");
        idAlba = sluzba.albumId("demo", "Silnice");

        const QString host = QStringLiteral("127.0.0.1:%1").arg(sluzba.port());
        for (const char* jmeno : {"login", "sluzba", "upload", "verejny"})
            nastaveni.writeText(QStringLiteral("Servery"), QString::fromLatin1(jmeno), host);
        AccountStore ucty(nastaveni, *tajemstvi);
        ucty.appendAccount(0, QStringLiteral("demo"));
        if (!ucty.rememberPassword(0, QStringLiteral("demo")).isEmpty())
            return false;

        seams.pump.alsoRunQtEvents = true; // the window really waits for the client
        http = std::make_unique<platform::CurlHttpClientFactory>(seams.pump);
        okna.emplace(vytvorOkna({seams.seams(), nastaveni, *http, tajemstvi.get()}));
        okno().show();
        okno().FormActivate(); // logs in with the remembered password
        return okno().Tag == 2 && !okno().Stav.Sessid.isEmpty();
    }

    THlavniForm& okno() { return *okna->HlavniForm; }

    QString fotka(const QString& jmeno, int w, int h, const char* format) {
        const QString cesta = dir.filePath(jmeno);
        testing_support::quadrants(w, h).save(cesta, format);
        return cesta;
    }

    // "Pokračovat >", the album, a category and the keywords, "Dokončit".
    QString popisANahraj() {
        QTest::mouseClick(okno().VyberFotekTlacitkoNext, Qt::LeftButton);
        if (!okno().KrokPopsaniFotek->isVisible())
            return {};
        okno().PopsaniFotekAlbum->setCurrentIndex(
            okno().PopsaniFotekAlbum->findText(QStringLiteral("Silnice")));
        okno().PopsaniFotekKategorie->setCurrentIndex(1);
        okno().PopsaniFotekTagy->setText(QStringLiteral("auto, krajina, řeka"));
        QTest::mouseClick(okno().PopsaniFotekTlacitkoNext, Qt::LeftButton);
        return okno().PopsaniFotekKategorie->itemText(1);
    }

    QList<FotkaNaSluzbe> fotkyAlba() const {
        const ServiceReply stranka =
            sluzba.client().get("/" + sid + "/photos.php?aid=" + QByteArray::number(idAlba));
        QList<FotkaNaSluzbe> fotky;
        const QStringList polozky =
            QString::fromUtf8(stranka.body).split(QStringLiteral("<li class=\"photo\""));
        for (qsizetype i = 1; i < polozky.size(); ++i) {
            const QString& p = polozky[i];
            FotkaNaSluzbe f;
            f.nazev = mezi(p, QStringLiteral("<div class=\"name\">"), QStringLiteral("</div>"));
            f.klicovaSlova = mezi(p, QStringLiteral("Klíčová slova: "), QStringLiteral("</div>"));
            f.kategorie = mezi(p, QStringLiteral("Kategorie: "), QStringLiteral("</div>"));
            const QString zdroj = mezi(p, QStringLiteral("<img src=\""), QStringLiteral("\""));
            f.soubor = sluzba.client().get(zdroj.toUtf8()).body;
            fotky.append(f);
        }
        return fotky;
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
    void initTestCase() {
        for (const char* name : {"SNIMORA_LOGIN_HOST", "SNIMORA_SERVICE_HOST",
                                 "SNIMORA_UPLOAD_HOST", "SNIMORA_PUBLIC_HOST"})
            qunsetenv(name);
    }

    void threePhotosReachTheAlbumAsTheUserChoseThem() {
        Cesta c;
        QVERIFY2(c.priprav(),
                 qPrintable(c.sluzba.errorText() + c.seams.messages.texts().join('|')));
        QCOMPARE(c.okno().InfoPrihlaseniAnoHodnota->text(), QStringLiteral("demo"));

        c.seams.fileDialogs.answers.enqueue({c.fotka("krajina.jpg", 4000, 3000, "JPG"),
                                             c.fotka("Léto 2005.PNG", 1000, 500, "PNG"),
                                             c.fotka("mapa.bmp", 640, 480, "BMP")});
        QTest::mouseClick(c.okno().VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(c.okno().pocetFotek(), 3);
        c.okno().VyberFotekSeznam->item(0)->setSelected(true);
        QTest::mouseClick(c.okno().VyberFotekTlacitkoVpravo, Qt::LeftButton);
        QCOMPARE(c.okno().zaznamFotky(0).Otoceni, 1);

        const QString kategorie = c.popisANahraj();

        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(c.okno().KrokHotovo->isVisible());
        QCOMPARE(c.okno().Tag, 2);

        const QList<FotkaNaSluzbe> fotky = c.fotkyAlba();
        QCOMPARE(fotky.size(), 3);
        QMap<QString, FotkaNaSluzbe> podleNazvu;
        for (const FotkaNaSluzbe& f : fotky) {
            podleNazvu.insert(f.nazev, f);
            QCOMPARE(f.klicovaSlova, QStringLiteral("auto, krajina, řeka"));
            QCOMPARE(f.kategorie, kategorie);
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
            const QByteArray& soubor = podleNazvu[o.nazev].soubor;
            QVERIFY2(soubor.startsWith(o.zacatek), qPrintable(o.nazev));
            const QImage obraz = QImage::fromData(soubor);
            QCOMPARE(obraz.size(), o.velikost);
            QCOMPARE(barva(obraz, 3, 3), o.levyHorni);
        }

        // The done step opens the album in the browser.
        QTest::mouseClick(c.okno().HotovoTlacitkoProhlednout, Qt::LeftButton);
        QCOMPARE(c.seams.browser.opened.size(), 1);
        QVERIFY(c.seams.browser.opened[0].endsWith("/photos.php?aid=" + QString::number(c.idAlba)));
    }

    void theServiceGoingAwayMidRunLosesNothingAndSendsNothingTwice() {
        Cesta c;
        QVERIFY2(c.priprav(), qPrintable(c.sluzba.errorText()));
        c.seams.fileDialogs.answers.enqueue({c.fotka("a.png", 300, 200, "PNG"),
                                             c.fotka("b.png", 300, 200, "PNG"),
                                             c.fotka("c.png", 300, 200, "PNG")});
        QTest::mouseClick(c.okno().VyberFotekTlacitkoPridat, Qt::LeftButton);
        const int port = c.sluzba.port();
        bool zastavena = false;
        c.seams.pump.onCall = [&](int) {
            if (!zastavena &&
                c.okno().UploadFotekPopisek->text() == QStringLiteral("Odesílám fotku : 2 z 3")) {
                zastavena = true;
                c.sluzba.process().stop();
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
        QVERIFY(c.okno().KrokVyberFotek->isVisible());
        QCOMPARE(c.okno().pocetFotek(), 2); // the first photo is on the service
        QCOMPARE(QFileInfo(c.okno().zaznamFotky(0).Soubor).fileName(), QStringLiteral("b.png"));
        QCOMPARE(c.okno().Tag, 2);
        QCOMPARE(c.okno().Info->text(), kPripraveno);

        // The service comes back; the user sends the rest.
        c.seams.pump.onCall = nullptr;
        c.seams.messages.shown.clear();
        QVERIFY(c.sluzba.restart({"--port", QString::number(port)}));
        QCOMPARE(c.fotkyAlba().size(), 1);
        c.popisANahraj();
        QVERIFY2(c.seams.messages.shown.isEmpty(), qPrintable(c.seams.messages.texts().join('|')));
        QVERIFY(c.okno().KrokHotovo->isVisible());
        QStringList nazvy;
        for (const FotkaNaSluzbe& f : c.fotkyAlba())
            nazvy.append(f.nazev);
        nazvy.sort();
        QCOMPARE(nazvy, (QStringList{"a", "b", "c"}));
    }
};

QTEST_MAIN(UploadRoadTest)
#include "tst_upload_road.moc"
