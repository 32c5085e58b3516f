// A run of three photos ended by SIGKILL at chosen points (or on a disk that
// fills), and the next start with the same home: the program's own windows
// (offscreen), its libcurl client and the local service as a process. The
// killed program is this test run again as a child that kills itself with
// SIGKILL at its point; the restore runs in the test. Where the point is the
// second photo's upload-done answer, the upload host is a relay in the child
// that kills it with the answer on its way back.
#include "accounts/account_store.h"
#include "app/hlavni.h"
#include "journal/journal.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/user_sealer.h"
#include "platform/shell/desktop_places.h"
#include "platform/store/memory_settings_store.h"
#include "tests/server/service_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/quadrants.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/stored_settings.h"
#include "tests/support/tcp_relay.h"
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
#include <fcntl.h>
#include <unistd.h>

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
    const int port = qEnvironmentVariableIntValue(kPort);
    Program p(port);
    // The upload-done answers pass a relay, which sees them on their way back.
    TcpRelay rele{quint16(port)};
    int dotazuNaHotovo = 0;
    QHash<int, int> poradiDotazu; // connection -> its upload-done request's number
    bool druhaOdpovedPrijata = false;
    if (bod == QLatin1String("na draze") || bod == QLatin1String("po odpovedi")) {
        testing_support::storeServiceHost(p.nastaveni, &ServiceHosts::upload,
                                          QStringLiteral("127.0.0.1:%1").arg(rele.port()));
        rele.beforeRequest = [&](int spojeni, const QByteArray& pozadavek) {
            if (!poradiDotazu.contains(spojeni) && pozadavek.contains("/uploaddone.php?"))
                poradiDotazu.insert(spojeni, ++dotazuNaHotovo);
        };
        rele.beforeAnswer = [&](int spojeni, const QByteArray&, const QByteArray&) {
            if (poradiDotazu.value(spojeni) != 2)
                return;
            // The service has taken the second photo in and answered.
            if (bod == QLatin1String("na draze"))
                ::raise(SIGKILL);
            druhaOdpovedPrijata = true;
        };
    }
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
    const auto popisek = [&p] { return ui(p.okno()).UploadFotekPopisek->text(); };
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
            if (popisek() == QStringLiteral("Odesílám fotku : 2 z 3") &&
                !druha(denikNaDisku()).confirmed)
                zabij();
        };
    } else if (bod == QLatin1String("pred dotazem")) {
        // Recorded, and the request not yet on its way: the first pump of
        // its busy frame comes before it is sent.
        p.seams.pump.onCall = [&](int) {
            if (druha(denikNaDisku()).isMaybeOnService())
                zabij();
        };
    } else if (bod == QLatin1String("po odpovedi")) {
        // The answer is read (the request's busy frame has ended) and the
        // window has not yet heard of it.
        p.seams.pump.onCall = [&](int) {
            if (druhaOdpovedPrijata && p.okno().jePripraven())
                zabij();
        };
    } else if (bod == QLatin1String("trhlina")) {
        // The line that records the second photo's description is cut short
        // half way, as a kill while it is written leaves it.
        journal::Journal* denik = p.okno().denik();
        if (!denik)
            return 5;
        const QString cesta = denik->path();
        denik->beforeAppend = [cesta](const QByteArray& radky) {
            const qsizetype od = radky.indexOf(R"({"do":"described","index":1})");
            if (od < 0)
                return;
            const QByteArray kus = radky.left(od + 14);
            const int fd = ::open(QFile::encodeName(cesta).constData(), O_WRONLY | O_APPEND);
            if (fd < 0 || ::write(fd, kus.constData(), size_t(kus.size())) != kus.size())
                ::_exit(7);
            ::raise(SIGKILL);
        };
    } else if (bod == QLatin1String("plny disk")) {
        // From the second photo on nothing can be written; the kill comes
        // once the second photo is sent and described.
        p.seams.pump.onCall = [&](int) {
            if (popisek() == QStringLiteral("Odesílám fotku : 2 z 3"))
                testing_support::FullDisk::fillForGood();
            if (popisek() == QStringLiteral("Odesílám fotku : 3 z 3"))
                zabij();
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
        // second photo may or may not have its description yet. A photo the
        // service holds without its description is "b bez popisu".
        QTest::addColumn<QStringList>("drziPoKonci");
        QTest::addColumn<QStringList>("naSeznamu"); // the list the restore puts back
        QTest::addColumn<int>("popisu");            // descriptions sent on their own
        // Photos maybe on the service: marked on the list, and "Dokončit" asks
        // about them; the user's answer.
        QTest::addColumn<QStringList>("mozna");
        QTest::addColumn<bool>("znovu");
        QTest::addColumn<QStringList>("vAlbu"); // the album at the end, by name
        const QStringList abc{"a", "b", "c"};
        // The second photo confirmed: its description may or may not have
        // reached the service; it goes (again) on its own, the photo never.
        QTest::newRow("confirmed, before its description")
            << "potvrzena" << QStringList{"a", "b"} << QStringList{"c.png"} << 1 << QStringList{}
            << false << abc;
        QTest::newRow("after a description")
            << "popsana" << QStringList{"a", "b"} << QStringList{"c.png"} << 0 << QStringList{}
            << false << abc;
        QTest::newRow("while the second photo is prepared")
            << "priprava" << QStringList{"a"} << QStringList{"b.png", "c.png"} << 0 << QStringList{}
            << false << abc;
        // The line that records the description is left out: confirmed, not described.
        QTest::newRow("while the description's line is written")
            << "trhlina" << QStringList{"a", "b"} << QStringList{"c.png"} << 1 << QStringList{}
            << false << abc;
        // The second photo's upload-done request: recorded first, so the
        // photo comes back marked and is sent again only after a yes.
        QTest::newRow("before the upload-done request is sent, sent again")
            << "pred dotazem" << QStringList{"a"} << QStringList{"b.png", "c.png"} << 0
            << QStringList{"b.png"} << true << abc;
        QTest::newRow("before the upload-done request is sent, left out")
            << "pred dotazem" << QStringList{"a"} << QStringList{"b.png", "c.png"} << 0
            << QStringList{"b.png"} << false << QStringList{"a", "c"};
        QTest::newRow("the upload-done answer on the wire, left out")
            << "na draze" << QStringList{"a", "b bez popisu"} << QStringList{"b.png", "c.png"} << 0
            << QStringList{"b.png"} << false << QStringList{"(bez názvu)", "a", "c"};
        QTest::newRow("the upload-done answer on the wire, sent again")
            << "na draze" << QStringList{"a", "b bez popisu"} << QStringList{"b.png", "c.png"} << 0
            << QStringList{"b.png"} << true << QStringList{"(bez názvu)", "a", "b", "c"};
        QTest::newRow("the upload-done answer read, not yet recorded")
            << "po odpovedi" << QStringList{"a", "b bez popisu"} << QStringList{"b.png", "c.png"}
            << 0 << QStringList{"b.png"} << false << QStringList{"(bez názvu)", "a", "c"};
        // Nothing could be written from the second photo on: no older journal
        // stands to bring back photos the service holds.
        QTest::newRow("the disk full from the second photo on")
            << "plny disk" << QStringList{"a", "b"} << QStringList{} << 0 << QStringList{} << false
            << QStringList{"a", "b"};
    }

    void aRunKilledAnywhereIsFinishedByTheNextStart() {
        QFETCH(QString, bod);
        QFETCH(QStringList, drziPoKonci);
        QFETCH(QStringList, naSeznamu);
        QFETCH(int, popisu);
        QFETCH(QStringList, mozna);
        QFETCH(bool, znovu);
        QFETCH(QStringList, vAlbu);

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
        const bool obnova = !naSeznamu.isEmpty() || popisu > 0;
        QCOMPARE(bool(denikNaDisku()), obnova);
        Program p(sluzba.port());
        p.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);
        QVERIFY2(p.spust(), qPrintable(p.seams.messages.texts().join('|')));
        if (!obnova) {
            // Nothing to restore, nothing asked, nothing sent again.
            QCOMPARE(p.seams.messages.texts(), QStringList());
            QCOMPARE(p.okno().pocetFotek(), 0);
            QStringList nazvy;
            for (const AlbumPhoto& f : fotkyAlba(sluzba, idAlba))
                nazvy.append(f.name);
            QCOMPARE(nazvy, vAlbu);
            return;
        }
        QCOMPARE(p.seams.messages.shown.size(), 1);
        const QString otazka = p.seams.messages.shown[0].text;
        QVERIFY2(otazka.startsWith(QStringLiteral("Minule se program neukončil správně.")),
                 qPrintable(otazka));
        // The question says which photos only get their description, and
        // which may be on the service.
        QCOMPARE(otazka.contains(QStringLiteral("(%1), se znovu neodešlou").arg(popisu)),
                 popisu > 0);
        QCOMPARE(otazka.contains(QStringLiteral("nedokončilo (%1)").arg(mozna.size())),
                 !mozna.isEmpty());
        QCOMPARE(p.seznam(), naSeznamu);
        QCOMPARE(p.okno().zaznamFotky(p.okno().pocetFotek() - 1).Otoceni, 1);
        QStringList oznacene;
        for (int i = 0; i < p.okno().pocetFotek(); ++i)
            if (p.okno().VyberFotekSeznamInfoTip(i).contains(
                    QStringLiteral("Možná už je na Snimora")))
                oznacene.append(p.seznam()[i]);
        QCOMPARE(oznacene, mozna);
        QCoreApplication::processEvents(); // the turn ends: the journal is written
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
        p.seams.messages.answers.enqueue(znovu ? platform::MessageAnswer::Yes
                                               : platform::MessageAnswer::No);
        QTest::mouseClick(ui(p.okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY2(ui(p.okno()).KrokHotovo->isVisible(),
                 qPrintable(p.seams.messages.texts().join('|')));
        // Nothing that may be on the service goes again without a question.
        QCOMPARE(p.seams.messages.shown.size(), mozna.isEmpty() ? 1 : 2);
        if (!mozna.isEmpty())
            QVERIFY2(p.seams.messages.shown[1].text.startsWith(
                         QStringLiteral("Odeslání fotky „b.png“ se nedokončilo")),
                     qPrintable(p.seams.messages.shown[1].text));

        const QList<AlbumPhoto> naKonci = fotkyAlba(sluzba, idAlba);
        qInfo("%s: after the restore the album holds %s", qPrintable(bod),
              qPrintable(popis(naKonci)));
        QStringList nazvy;
        for (const AlbumPhoto& f : naKonci) {
            nazvy.append(f.name);
            if (f.name == QStringLiteral("(bez názvu)"))
                continue;
            QCOMPARE(f.keywords, kKlicovaSlova);
            QCOMPARE(f.category, kategorie);
        }
        QCOMPARE(nazvy, vAlbu);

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
