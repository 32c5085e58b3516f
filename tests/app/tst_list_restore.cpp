// A run of three photos ended by SIGKILL at chosen points, and the next start
// with the same home: the program's own windows (offscreen), its libcurl
// client and the local service as a process. The killed program is this test
// run again as a child that kills itself with SIGKILL at its point; the
// restore runs in the test.
#include "accounts/account_store.h"
#include "app/hlavni.h"
#include "journal/journal.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/user_sealer.h"
#include "platform/shell/desktop_places.h"
#include "platform/store/memory_settings_store.h"
#include "tests/server/service_fixture.h"
#include "tests/support/quadrants.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <csignal>

namespace {

using testing_support::ui;

const char* const kBodKonce = "SNIMORA_TEST_BOD_KONCE";
const char* const kPort = "SNIMORA_TEST_PORT";
const char* const kFotky = "SNIMORA_TEST_FOTKY";
const QString kKlicovaSlova = QStringLiteral("auto, krajina, řeka");

QString cestaDeniku() {
    return journal::Journal(platform::programStateFolder()).path();
}

// The journal as it lies on the disk now; nothing when there is none.
std::optional<journal::Snapshot> denikNaDisku(const QString& cesta = cestaDeniku()) {
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly))
        return std::nullopt;
    return journal::decode(soubor.readAll()).snapshot;
}

// The program's windows over scripted seams and the real HTTP client, with
// demo stored, its password remembered, and the journal in the state folder
// of the environment.
struct Program {
    explicit Program(int port) {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
        testing_support::storeServiceHosts(nastaveni, host);
    }

    testing_support::ScriptedSeams seams;
    std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeRunOnlySealer();
    platform::MemorySettingsStore nastaveni;
    std::unique_ptr<platform::CurlHttpClientFactory> http;
    std::unique_ptr<THlavniForm> hlavni;

    THlavniForm& okno() { return *hlavni; }

    bool spust() {
        AccountStore ucty(nastaveni, *tajemstvi);
        ucty.appendAccount(0, QStringLiteral("demo"));
        if (!ucty.rememberPassword(0, QStringLiteral("demo")).isEmpty())
            return false;
        seams.pump.alsoRunQtEvents = true;
        http = std::make_unique<platform::CurlHttpClientFactory>(seams.pump);
        hlavni = std::make_unique<THlavniForm>(MainWindowParts{
            seams.seams(), nastaveni, *http, tajemstvi.get(), platform::programStateFolder()});
        okno().show();
        okno().FormActivate();
        return okno().jePripraven() && !okno().stav().Sessid.isEmpty();
    }

    QStringList seznam() {
        QStringList jmena;
        for (int i = 0; i < okno().pocetFotek(); ++i)
            jmena.append(QFileInfo(okno().zaznamFotky(i).Soubor).fileName());
        return jmena;
    }
};

// The first program: three photos, the last turned once, the album "Silnice",
// the second category and keywords, "Dokončit"; it kills itself at its point.
int zabityBeh() {
    const QString bod = qEnvironmentVariable(kBodKonce);
    Program p(qEnvironmentVariableIntValue(kPort));
    if (!p.spust())
        return 2;
    p.seams.fileDialogs.answers.enqueue(qEnvironmentVariable(kFotky).split(QLatin1Char('\n')));
    QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
    if (p.okno().pocetFotek() != 3)
        return 3;
    ui(p.okno()).VyberFotekSeznam->clearSelection();
    ui(p.okno()).VyberFotekSeznam->item(2)->setSelected(true);
    QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoVpravo, Qt::LeftButton);

    QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
    if (!ui(p.okno()).KrokPopsaniFotek->isVisible())
        return 4;
    ui(p.okno()).PopsaniFotekAlbum->setCurrentIndex(
        ui(p.okno()).PopsaniFotekAlbum->findText(QStringLiteral("Silnice")));
    ui(p.okno()).PopsaniFotekKategorie->setCurrentIndex(1);
    ui(p.okno()).PopsaniFotekTagy->setText(kKlicovaSlova);

    const auto zabij = [] { ::raise(SIGKILL); };
    // The second photo as the journal on the disk has it.
    const auto druha = [](const std::optional<journal::Snapshot>& denik) {
        return denik && denik->photos.size() == 3 ? denik->photos[1] : journal::Photo{};
    };
    if (bod == QLatin1String("potvrzena")) {
        p.seams.pump.onCall = [&](int) {
            const journal::Photo f = druha(denikNaDisku());
            if (f.confirmed && !f.described)
                zabij();
        };
    } else if (bod == QLatin1String("popsana")) {
        p.seams.pump.onCall = [&](int) {
            if (druha(denikNaDisku()).described)
                zabij();
        };
    } else if (bod == QLatin1String("priprava")) {
        p.seams.pump.onCall = [&](int) {
            if (ui(p.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3") &&
                !druha(denikNaDisku()).confirmed)
                zabij();
        };
    } else if (bod == QLatin1String("zapis")) {
        // The journal that records the second photo's description is whole
        // beside the old one, and has not yet taken its place.
        journal::Journal* denik = p.okno().denik();
        if (!denik)
            return 5;
        denik->beforeRename = [denik, druha] {
            if (druha(denikNaDisku(denik->path() + QStringLiteral(".new"))).described)
                ::raise(SIGKILL);
        };
    }
    QTest::mouseClick(ui(p.okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
    return 6; // the run ended without reaching the point
}

} // namespace

class ListRestoreTest : public QObject {
    Q_OBJECT

    // The album's photos as its page on the service shows them, by name.
    QList<AlbumPhoto> fotkyAlba(const ServiceFixture& sluzba, qint64 idAlba) {
        QList<AlbumPhoto> fotky = sluzba.albumPhotos(sluzba.logIn("demo", "demo"), idAlba);
        std::sort(fotky.begin(), fotky.end(),
                  [](const AlbumPhoto& a, const AlbumPhoto& b) { return a.name < b.name; });
        return fotky;
    }

    static QString popis(const QList<AlbumPhoto>& fotky) {
        QStringList radky;
        for (const AlbumPhoto& f : fotky)
            radky.append(QStringLiteral("%1 [%2] [%3]").arg(f.name, f.keywords, f.category));
        return radky.join(QStringLiteral("; "));
    }

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    void aRunKilledAnywhereIsFinishedByTheNextStart_data() {
        QTest::addColumn<QString>("bod");
        // The album's photos after the kill; with a description due, the
        // second photo may or may not have its description yet.
        QTest::addColumn<QStringList>("drziPoKonci");
        QTest::addColumn<QStringList>("naSeznamu"); // the list the restore puts back
        QTest::addColumn<int>("popisu");            // descriptions sent on their own
        // The second photo confirmed: its description may or may not have
        // reached the service; it goes (again) on its own, the photo never.
        QTest::newRow("confirmed, before its description")
            << "potvrzena" << QStringList{"a", "b"} << QStringList{"c.png"} << 1;
        QTest::newRow("after a description")
            << "popsana" << QStringList{"a", "b"} << QStringList{"c.png"} << 0;
        QTest::newRow("while the second photo is prepared")
            << "priprava" << QStringList{"a"} << QStringList{"b.png", "c.png"} << 0;
        // The old journal stands: the second photo confirmed, not described.
        QTest::newRow("between writing the journal and its rename")
            << "zapis" << QStringList{"a", "b"} << QStringList{"c.png"} << 1;
    }

    void aRunKilledAnywhereIsFinishedByTheNextStart() {
        QFETCH(QString, bod);
        QFETCH(QStringList, drziPoKonci);
        QFETCH(QStringList, naSeznamu);
        QFETCH(int, popisu);

        ServiceFixture sluzba(QStringList{QStringLiteral("--newest-version"),
                                          testing_support::FakeApplication().version.text()});
        QVERIFY2(sluzba.ok(), qPrintable(sluzba.errorText()));
        sluzba.createAlbum(sluzba.logIn("demo", "demo"), "Silnice");
        const qint64 idAlba = sluzba.albumId("demo", "Silnice");
        QVERIFY(idAlba > 0);

        QTemporaryDir domov;
        const QString stav = domov.filePath(QStringLiteral("stav"));
        QStringList fotky;
        // Three different photos: the same content would count as sent before.
        for (const char* jmeno : {"a.png", "b.png", "c.png"}) {
            fotky.append(domov.filePath(QString::fromLatin1(jmeno)));
            QVERIFY(
                testing_support::quadrants(300 + int(fotky.size()), 200).save(fotky.last(), "PNG"));
        }

        QProcess zabity;
        QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
        prostredi.insert(QString::fromLatin1(kBodKonce), bod);
        prostredi.insert(QString::fromLatin1(kPort), QString::number(sluzba.port()));
        prostredi.insert(QString::fromLatin1(kFotky), fotky.join(QLatin1Char('\n')));
        prostredi.insert(QStringLiteral("XDG_STATE_HOME"), stav);
        zabity.setProcessEnvironment(prostredi);
        zabity.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        zabity.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(zabity.waitForFinished(120000));
        QVERIFY2(
            zabity.exitStatus() == QProcess::CrashExit,
            qPrintable(
                QStringLiteral("the run ended with %1 without its kill").arg(zabity.exitCode())));

        const QList<AlbumPhoto> poKonci = fotkyAlba(sluzba, idAlba);
        qInfo("%s: after the kill the album holds %s", qPrintable(bod), qPrintable(popis(poKonci)));
        // A photo the service holds without its description shows without
        // a name: the second one, when the kill came before its description.
        QStringList nazvyPoKonci;
        for (const AlbumPhoto& f : poKonci)
            nazvyPoKonci.append(f.name == QStringLiteral("(bez názvu)") && f.keywords.isEmpty()
                                    ? QStringLiteral("b bez popisu")
                                    : f.name);
        nazvyPoKonci.sort();
        if (popisu > 0)
            nazvyPoKonci.replaceInStrings(QStringLiteral("b bez popisu"), QStringLiteral("b"));
        QCOMPARE(nazvyPoKonci, drziPoKonci);

        // The next start, with the same state folder.
        qputenv("XDG_STATE_HOME", stav.toUtf8());
        QVERIFY(denikNaDisku());
        Program p(sluzba.port());
        p.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);
        QVERIFY2(p.spust(), qPrintable(p.seams.messages.texts().join('|')));
        QCOMPARE(p.seams.messages.shown.size(), 1);
        QVERIFY2(p.seams.messages.shown[0].text.startsWith(
                     QStringLiteral("Minule se program neukončil správně.")),
                 qPrintable(p.seams.messages.shown[0].text));
        // The question says which photos only get their description.
        QCOMPARE(p.seams.messages.shown[0].text.contains(
                     QStringLiteral("(%1), se znovu neodešlou").arg(popisu)),
                 popisu > 0);
        QCOMPARE(p.seznam(), naSeznamu);
        QCOMPARE(p.okno().zaznamFotky(p.okno().pocetFotek() - 1).Otoceni, 1);
        const std::optional<journal::Snapshot> poObnove = denikNaDisku();
        QVERIFY(poObnove);
        QVERIFY(poObnove->due.isEmpty()); // sent at the start

        // The describe step comes back as it was chosen.
        QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY(ui(p.okno()).KrokPopsaniFotek->isVisible());
        QCOMPARE(ui(p.okno()).PopsaniFotekAlbum->currentText(), QStringLiteral("Silnice"));
        QCOMPARE(ui(p.okno()).PopsaniFotekKategorie->currentIndex(), 1);
        QCOMPARE(ui(p.okno()).PopsaniFotekTagy->text(), kKlicovaSlova);
        const QString kategorie = ui(p.okno()).PopsaniFotekKategorie->currentText();
        QTest::mouseClick(ui(p.okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY2(ui(p.okno()).KrokHotovo->isVisible(),
                 qPrintable(p.seams.messages.texts().join('|')));
        QCOMPARE(p.seams.messages.shown.size(), 1);

        const QList<AlbumPhoto> naKonci = fotkyAlba(sluzba, idAlba);
        qInfo("%s: after the restore the album holds %s", qPrintable(bod),
              qPrintable(popis(naKonci)));
        QCOMPARE(naKonci.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(naKonci[i].name, QString(QLatin1Char('a' + i)));
            QCOMPARE(naKonci[i].keywords, kKlicovaSlova);
            QCOMPARE(naKonci[i].category, kategorie);
        }

        // The done step closed: a clean end.
        QVERIFY(denikNaDisku());
        p.okno().close();
        QVERIFY(!QFile::exists(cestaDeniku()));
    }

    // The history of what was sent where: a photo sent before is marked in
    // the list, whatever its file is called now, and "Dokončit" asks once
    // whether to send it again or leave it out.
    void aPhotoSentBeforeIsMarkedAndAskedAbout_data() {
        QTest::addColumn<bool>("znovu");
        QTest::addColumn<QStringList>("vAlbu");
        QTest::newRow("left out") << false << QStringList{"a", "b", "c"};
        QTest::newRow("sent again") << true << QStringList{"a", "b", "c", "kopie a"};
    }

    void aPhotoSentBeforeIsMarkedAndAskedAbout() {
        QFETCH(bool, znovu);
        QFETCH(QStringList, vAlbu);
        ServiceFixture sluzba(QStringList{QStringLiteral("--newest-version"),
                                          testing_support::FakeApplication().version.text()});
        QVERIFY2(sluzba.ok(), qPrintable(sluzba.errorText()));
        sluzba.createAlbum(sluzba.logIn("demo", "demo"), "Silnice");
        const qint64 idAlba = sluzba.albumId("demo", "Silnice");
        QTemporaryDir domov;
        qputenv("XDG_STATE_HOME", domov.filePath(QStringLiteral("stav")).toUtf8());
        const auto fotka = [&](const char* jmeno, int sirka) {
            const QString cesta = domov.filePath(QString::fromUtf8(jmeno));
            testing_support::quadrants(sirka, 200).save(cesta, "PNG");
            return cesta;
        };
        const QString a = fotka("a.png", 300);
        const QString b = fotka("b.png", 301);
        const QString c = fotka("c.png", 302);
        QVERIFY(QFile::copy(a, domov.filePath(QStringLiteral("kopie a.png"))));

        Program p(sluzba.port());
        QVERIFY(p.spust());
        const auto nahraj = [&](const QStringList& fotky, const QString& album) {
            p.seams.fileDialogs.answers.enqueue(fotky);
            QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
            QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
            ui(p.okno()).PopsaniFotekAlbum->setCurrentIndex(
                ui(p.okno()).PopsaniFotekAlbum->findText(album));
            QTest::mouseClick(ui(p.okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        };
        nahraj({a, b}, QStringLiteral("Silnice"));
        QVERIFY(ui(p.okno()).KrokHotovo->isVisible());
        QVERIFY(p.seams.messages.shown.isEmpty());
        QTest::mouseClick(ui(p.okno()).HotovoTlacitkoZnovu, Qt::LeftButton);

        // With no album chosen yet, a photo sent anywhere is marked.
        p.seams.fileDialogs.answers.enqueue({domov.filePath(QStringLiteral("kopie a.png")), c});
        QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(p.okno().pocetFotek(), 2);
        const QString den = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(p.okno().VyberFotekSeznamInfoTip(0).startsWith(
                     QStringLiteral("300x200\nUž odesláno na Snimora: ") + den),
                 qPrintable(p.okno().VyberFotekSeznamInfoTip(0)));
        QCOMPARE(p.okno().VyberFotekSeznamInfoTip(1), QStringLiteral("302x200"));
        const QImage oznacena =
            ui(p.okno()).VyberFotekSeznam->item(0)->icon().pixmap(100, 100).toImage();
        const QImage neoznacena =
            ui(p.okno()).VyberFotekSeznam->item(1)->icon().pixmap(100, 100).toImage();
        QVERIFY(testing_support::closeColour(oznacena.pixel(80, 8), QColor(0x2e, 0x8b, 0x3a), 40));
        QVERIFY(
            !testing_support::closeColour(neoznacena.pixel(80, 8), QColor(0x2e, 0x8b, 0x3a), 40));

        // The album chosen: sent to this very album.
        QTest::mouseClick(ui(p.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        ui(p.okno()).PopsaniFotekAlbum->setCurrentIndex(
            ui(p.okno()).PopsaniFotekAlbum->findText(QStringLiteral("Silnice")));
        QVERIFY2(p.okno().VyberFotekSeznamInfoTip(0).contains(
                     QStringLiteral("Už odesláno do tohoto alba: ")),
                 qPrintable(p.okno().VyberFotekSeznamInfoTip(0)));

        p.seams.messages.answers.enqueue(znovu ? platform::MessageAnswer::Yes
                                               : platform::MessageAnswer::No);
        QTest::mouseClick(ui(p.okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        QCOMPARE(p.seams.messages.shown.size(), 1);
        QVERIFY2(p.seams.messages.shown[0].text.startsWith(
                     QStringLiteral("Jedna fotka ze seznamu už byla do alba „Silnice“ odeslána")),
                 qPrintable(p.seams.messages.shown[0].text));
        QVERIFY(ui(p.okno()).KrokHotovo->isVisible());
        QStringList nazvy;
        for (const AlbumPhoto& f : fotkyAlba(sluzba, idAlba))
            nazvy.append(f.name);
        QCOMPARE(nazvy, vAlbu);
    }
};

int main(int argc, char** argv) {
    QApplication aplikace(argc, argv);
    if (qEnvironmentVariableIsSet(kBodKonce))
        return zabityBeh();
    ListRestoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_list_restore.moc"
