// The program on the desktop, end to end: the real window, its libcurl
// client and the local service as a process, with buses of the test's own
// and small fakes of the desktop's services on them. A run keeps the machine
// awake and shows its progress on the taskbar button and its time left in
// the status line; a run nobody watched ends with a notice; photos from
// another start of the program join the list on the choose step.
#include "app/desktop/desktop_integration.h"
#include "app/desktop/run_notice.h"
#include "app/hlavni.h"
#include "platform/desktop_bus/application_service.h"
#include "tests/support/fake_logind.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/launcher_listener.h"
#include "tests/support/private_bus.h"
#include "tests/support/quadrants.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/test_http_server.h"
#include "tests/support/window_controls.h"
#include "tests/support/window_on_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using testing_support::ui;

// The desktop around the program: a session bus with a notification server
// and a dock, a system bus with logind.
struct Plocha {
    testing_support::PrivateBus relace;
    testing_support::PrivateBus system;
    std::unique_ptr<testing_support::FakeLogind> logind;
    std::unique_ptr<testing_support::FakeNotificationServer> oznameni;
    std::unique_ptr<testing_support::LauncherListener> dok;

    Plocha() {
        if (!relace.isRunning() || !system.isRunning())
            return;
        logind = std::make_unique<testing_support::FakeLogind>(
            system.connection(QStringLiteral("logind")));
        oznameni = std::make_unique<testing_support::FakeNotificationServer>(
            relace.connection(QStringLiteral("oznameni")));
        dok = std::make_unique<testing_support::LauncherListener>(
            relace.connection(QStringLiteral("dok")));
    }

    bool ok() const { return dok && logind->isRegistered() && oznameni->isRegistered(); }

    testing_support::WindowOnService::DesktopMaker
    program(platform::ApplicationService* sluzba = nullptr) {
        return [this, sluzba](platform::Seams seams) {
            return std::make_unique<DesktopIntegration>(
                DesktopIntegration::Buses{relace.desktopBus(QStringLiteral("program")),
                                          system.desktopBus(QStringLiteral("program")),
                                          QStringLiteral("/nonexistent/.flatpak-info")},
                seams, sluzba);
        };
    }
};

// The service with the account demo and its album "Silnice", and the
// program's window logged in, on the choose step.
struct Cesta : testing_support::WindowOnService {
    explicit Cesta(DesktopMaker plocha) : WindowOnService({.desktop = std::move(plocha)}) {}

    qint64 idAlba = 0;
    QTemporaryDir slozka;

    bool priprav() {
        if (!ok())
            return false;
        const QByteArray sid = service.logIn("demo", "demo");
        service.createAlbum(sid, "Silnice");
        idAlba = service.albumId("demo", "Silnice");
        return start();
    }

    QString fotka(const QString& jmeno) {
        const QString cesta = slozka.filePath(jmeno);
        testing_support::quadrants(300, 200).save(cesta, "PNG");
        return cesta;
    }

    void pridej(const QStringList& jmena) {
        QStringList cesty;
        for (const QString& jmeno : jmena)
            cesty.append(fotka(jmeno));
        seams.fileDialogs.answers.enqueue(cesty);
        QTest::mouseClick(ui(okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
    }

    // "Pokračovat >" and the album, ready for "Dokončit".
    bool naPopis() {
        QTest::mouseClick(ui(okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        if (!ui(okno()).KrokPopsaniFotek->isVisible())
            return false;
        ui(okno()).PopsaniFotekAlbum->setCurrentIndex(
            ui(okno()).PopsaniFotekAlbum->findText(QStringLiteral("Silnice")));
        return true;
    }

    void dokoncit() { QTest::mouseClick(ui(okno()).PopsaniFotekTlacitkoNext, Qt::LeftButton); }

    QString radekStavu() { return ui(okno()).Info->text(); }
};

// The user has gone to another program: none of this one's windows is active.
void odejdi() {
    QApplication::setActiveWindow(nullptr);
}

// Lets the buses carry what is on its way.
void chvili() {
    for (int i = 0; i < 20; ++i)
        QTest::qWait(5);
}

} // namespace

class DesktopRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    void aRunNobodyWatchedEndsWithANoticeThatOpensTheAlbum() {
        Plocha plocha;
        QVERIFY2(plocha.ok(), qPrintable(plocha.relace.failure()));
        Cesta cesta(plocha.program());
        QVERIFY2(cesta.priprav(), qPrintable(cesta.errorText()));
        cesta.pridej({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")});
        QVERIFY(cesta.naPopis());
        odejdi();
        int zamkuBehem = 0;
        cesta.seams.pump.onCall = [&](int) {
            zamkuBehem = std::max(zamkuBehem, plocha.logind->locksHeld());
        };

        cesta.dokoncit();

        QVERIFY(ui(cesta.okno()).KrokHotovo->isVisible());
        QCOMPARE(zamkuBehem, 1);
        QCOMPARE(plocha.logind->requests().first().who, QStringLiteral("Snimora nahrávač"));
        QCOMPARE(plocha.logind->requests().first().why, QStringLiteral("Nahrávají se fotky"));
        QTRY_COMPARE(plocha.logind->locksHeld(), 0);

        QTRY_COMPARE(plocha.oznameni->notices().size(), 1);
        const auto& oznameni = plocha.oznameni->notices().first();
        QCOMPARE(oznameni.summary, QStringLiteral("Fotky jsou nahrané"));
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Do alba „Silnice“ jste nahráli 3 fotky \\(0,\\d MB\\) "
                                    "za \\d+ s\\.$"))
                     .match(oznameni.body)
                     .hasMatch(),
                 qPrintable(oznameni.body));
        QCOMPARE(oznameni.applicationName, QStringLiteral("Snimora nahrávač"));
        QCOMPARE(oznameni.actions,
                 (QStringList{run_notice::kViewPhotos, QStringLiteral("Prohlédnout fotky")}));

        // The taskbar button showed the run's progress and shows none now.
        const auto& zmeny = plocha.dok->updates();
        QVERIFY(zmeny.size() >= 3);
        QCOMPARE(zmeny.first().applicationUri,
                 QStringLiteral("application://snimora-nahravac.desktop"));
        double predtim = -1;
        for (qsizetype i = 0; i + 1 < zmeny.size(); ++i) {
            QCOMPARE(zmeny[i].properties.value(QStringLiteral("progress-visible")), QVariant(true));
            const double prubeh = zmeny[i].properties.value(QStringLiteral("progress")).toDouble();
            QVERIFY(prubeh > predtim);
            predtim = prubeh;
        }
        QCOMPARE(zmeny.last().properties.value(QStringLiteral("progress-visible")),
                 QVariant(false));

        // The notice's button: the album's photos in the browser.
        cesta.seams.browser.opened.clear();
        plocha.oznameni->invokeAction(oznameni.id, run_notice::kViewPhotos);
        QTRY_COMPARE(cesta.seams.browser.opened.size(), 1);
        QVERIFY2(cesta.seams.browser.opened.first().endsWith(
                     QStringLiteral("/photos.php?aid=%1").arg(cesta.idAlba)),
                 qPrintable(cesta.seams.browser.opened.first()));
        QVERIFY(cesta.okno().jePripraven());
    }

    void aRunWatchedToItsEndEndsQuietly() {
        Plocha plocha;
        QVERIFY2(plocha.ok(), qPrintable(plocha.relace.failure()));
        Cesta cesta(plocha.program());
        QVERIFY2(cesta.priprav(), qPrintable(cesta.errorText()));
        cesta.pridej({QStringLiteral("a.png")});
        QVERIFY(cesta.naPopis());
        cesta.okno().activateWindow();
        QTRY_VERIFY(QApplication::activeWindow());

        cesta.dokoncit();

        QVERIFY(ui(cesta.okno()).KrokHotovo->isVisible());
        QTRY_COMPARE(plocha.logind->locksHeld(), 0);
        chvili();
        QCOMPARE(plocha.oznameni->notices().size(), 0);
    }

    // A run that stops with a message waits for the user from then on: the
    // machine may sleep, and the notice calls the user back before the box.
    void aFailureCallsTheUserBackBeforeItsMessage() {
        Plocha plocha;
        QVERIFY2(plocha.ok(), qPrintable(plocha.relace.failure()));
        Cesta cesta(plocha.program());
        QVERIFY2(cesta.priprav(), qPrintable(cesta.errorText()));
        cesta.pridej({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")});
        QVERIFY(QFile::remove(cesta.slozka.filePath(QStringLiteral("c.png"))));
        QVERIFY(cesta.naPopis());
        odejdi();
        int zamkuPriZprave = -1;
        QVariant prubehPriZprave;
        QStringList otevrenoPriZprave;
        cesta.seams.messages.onShow = [&](const platform::Message&) {
            zamkuPriZprave = plocha.logind->locksHeld();
            chvili(); // the dock and the server hear what was sent before the box
            prubehPriZprave =
                plocha.dok->updates().last().properties.value(QStringLiteral("progress-visible"));
            // The user, back at the machine, presses the notice's button while
            // the box still holds the window: the album opens all the same.
            if (!plocha.oznameni->notices().isEmpty()) {
                plocha.oznameni->invokeAction(plocha.oznameni->notices().first().id,
                                              run_notice::kViewPhotos);
                chvili();
            }
            otevrenoPriZprave = cesta.seams.browser.opened;
        };

        cesta.dokoncit();

        QCOMPARE(cesta.seams.messages.texts(),
                 QStringList{QStringLiteral(
                     "Fotku se nepodařilo uložit na server.\n(Zdrojová fotka nebyla nalezena.)")});
        QCOMPARE(zamkuPriZprave, 0);
        QCOMPARE(prubehPriZprave, QVariant(false));
        QCOMPARE(otevrenoPriZprave.size(), 1);
        QVERIFY2(otevrenoPriZprave.first().endsWith(
                     QStringLiteral("/photos.php?aid=%1").arg(cesta.idAlba)),
                 qPrintable(otevrenoPriZprave.first()));
        QTRY_COMPARE(plocha.oznameni->notices().size(), 1);
        const auto& oznameni = plocha.oznameni->notices().first();
        QCOMPARE(oznameni.summary, QStringLiteral("Nahrávání se zastavilo kvůli chybě"));
        QVERIFY2(oznameni.body.startsWith(QStringLiteral(
                     "Fotku se nepodařilo uložit na server. (Zdrojová fotka nebyla nalezena.)\n"
                     "Do alba „Silnice“ jste nahráli 2 z 3 fotek (")),
                 qPrintable(oznameni.body));
    }

    // From the third photo on the status line says how long the run has
    // left; nothing of it stays once the run is over.
    void theTimeLeftShowsFromTheThirdPhoto() {
        Plocha plocha;
        QVERIFY2(plocha.ok(), qPrintable(plocha.relace.failure()));
        Cesta cesta(plocha.program());
        QVERIFY2(cesta.priprav(), qPrintable(cesta.errorText()));
        cesta.pridej({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"),
                      QStringLiteral("d.png")});
        QVERIFY(cesta.naPopis());
        QSet<QString> prvniFotka;
        QSet<QString> posledniFotka;
        cesta.seams.pump.onCall = [&](int) {
            const QString popisek = ui(cesta.okno()).UploadFotekPopisek->text();
            if (popisek.endsWith(QStringLiteral(": 1 z 4")))
                prvniFotka.insert(cesta.radekStavu());
            if (popisek.endsWith(QStringLiteral(": 4 z 4")))
                posledniFotka.insert(cesta.radekStavu());
        };

        cesta.dokoncit();

        QVERIFY(ui(cesta.okno()).KrokHotovo->isVisible());
        for (const QString& radek : prvniFotka)
            QVERIFY2(!radek.contains(QStringLiteral("zbývá")), qPrintable(radek));
        // The photos here take a fraction of a second of the test's clock.
        QVERIFY2(posledniFotka.contains(QStringLiteral("Probíhá komunikace se serverem ... – "
                                                       "zbývá méně než minuta")),
                 qPrintable(QStringList(posledniFotka.values()).join(QLatin1Char('|'))));
        QVERIFY2(!cesta.radekStavu().contains(QStringLiteral("zbývá")),
                 qPrintable(cesta.radekStavu()));
    }

    // Photos from another start wait while the describe step shows, the
    // status line says how many, and they join the list on the choose step.
    void handedPhotosWaitForTheChooseStep() {
        Plocha plocha;
        QVERIFY2(plocha.ok(), qPrintable(plocha.relace.failure()));
        Cesta cesta(plocha.program());
        QVERIFY2(cesta.priprav(), qPrintable(cesta.errorText()));
        cesta.pridej({QStringLiteral("a.png")});

        // On the choose step, ready: added at once, as a drop adds them.
        cesta.desktop->handover().receive({cesta.fotka(QStringLiteral("b.png"))});
        QTRY_COMPARE(cesta.okno().pocetFotek(), 2);

        QVERIFY(cesta.naPopis());
        cesta.desktop->handover().receive(
            {cesta.fotka(QStringLiteral("c.png")), cesta.fotka(QStringLiteral("d.png"))});
        chvili();
        QTest::qWait(600); // the handover looks a few times meanwhile
        QCOMPARE(cesta.okno().pocetFotek(), 2);
        QVERIFY2(
            cesta.radekStavu().endsWith(QStringLiteral("2 fotky čekají na přidání do seznamu.")),
            qPrintable(cesta.radekStavu()));
        QVERIFY(cesta.seams.messages.shown.isEmpty()); // no "Nyní nelze přidávat fotky."

        QTest::mouseClick(ui(cesta.okno()).PopsaniFotekTlacitkoBack, Qt::LeftButton);
        QTRY_COMPARE(cesta.okno().pocetFotek(), 4);
        QCOMPARE(QFileInfo(cesta.okno().zaznamFotky(3).Soubor).fileName(), QStringLiteral("d.png"));
        QVERIFY2(!cesta.radekStavu().contains(QStringLiteral("čeká")),
                 qPrintable(cesta.radekStavu()));
        QVERIFY(cesta.seams.messages.shown.isEmpty());
    }

    // The program started again in the same session ("Open with", the
    // command line): its photos go to the running program, and it ends
    // without a window and without a word to the service.
    void aSecondStartHandsItsPhotosToTheRunningProgram() {
        Plocha plocha;
        QVERIFY2(plocha.ok(), qPrintable(plocha.relace.failure()));
        platform::ApplicationService sluzba(plocha.relace.desktopBus(QStringLiteral("prvni")),
                                            QStringLiteral("cz.snimora.nahravac"));
        QCOMPARE(sluzba.claim(), platform::ApplicationService::Claim::Ours);
        Cesta cesta(plocha.program(&sluzba));
        QVERIFY2(cesta.priprav(), qPrintable(cesta.errorText()));
        const QString prvni = cesta.fotka(QStringLiteral("léto 1.png"));
        const QString druha = cesta.fotka(QStringLiteral("léto 2.png"));

        // Were the second start to go on alone, it would ask this server first.
        testing_support::TestHttpServer jinaSluzba;
        QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
        prostredi.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), plocha.relace.address());
        prostredi.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-42"));
        prostredi.insert(QStringLiteral("SNIMORA_FIRST_RUN"), QStringLiteral("done"));
        for (const HostSetting& host : kHostSettings)
            prostredi.insert(QString::fromLatin1(host.environmentVariable),
                             QStringLiteral("127.0.0.1:%1").arg(jinaSluzba.port()));
        QProcess druhy;
        druhy.setProcessEnvironment(prostredi);
        druhy.setWorkingDirectory(cesta.slozka.path());
        // One photo named from the start's own folder, one in full.
        druhy.start(QStringLiteral(SNIMORA_PROGRAM), {QStringLiteral("léto 1.png"), druha});
        QVERIFY(druhy.waitForStarted());
        // The running program answers from this test's event loop.
        QTRY_VERIFY_WITH_TIMEOUT(druhy.state() == QProcess::NotRunning, 60000);
        QCOMPARE(druhy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(druhy.exitCode(), 0);
        QCOMPARE(jinaSluzba.requestCount(), 0);

        QTRY_COMPARE(cesta.okno().pocetFotek(), 2);
        QCOMPARE(cesta.okno().zaznamFotky(0).Soubor, prvni);
        QCOMPARE(cesta.okno().zaznamFotky(1).Soubor, druha);
    }
};

QTEST_MAIN(DesktopRoadTest)
#include "tst_desktop_road.moc"
