// The start of the program around the main window: the question about a new
// version while the window is built, and the launchers of the first start.
#include "app/hlavni.h"
#include "app/shell/instalace.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/short_date.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/stored_settings.h"
#include "tests/support/temporary_home.h"
#include "tests/support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <optional>

using platform::MessageAnswer;
using testing_support::FakeAnswer;
using testing_support::TemporaryHome;

namespace {

const QString kSoubor = QStringLiteral("snimora-nahravac.desktop");

// One start of the program over scripted seams; the store outlives it.
struct Start {
    testing_support::ScriptedSeams seams;
    testing_support::FakeHttpClientFactory http;
    std::unique_ptr<THlavniForm> hlavni;

    explicit Start(platform::SettingsStore& nastaveni, const QByteArray& nejnovejsiVerze = {},
                   const QString& program = QStringLiteral("/opt/snimora/snimora-nahravac"),
                   const std::function<void(testing_support::ScriptedSeams&)>& priprava = {}) {
        seams.application.path = program;
        // One account without a remembered password: the login that follows
        // the first-run step shows the login dialog, which the user cancels.
        if (testing_support::storedAccountText(nastaveni, QStringLiteral("u0")).isEmpty()) {
            testing_support::storeAccounts(nastaveni, {QStringLiteral("jirka")});
        }
        if (priprava)
            priprava(seams);
        // The version request is the only one made while the window is built.
        http.onCreate = [nejnovejsiVerze](testing_support::FakeHttpClient& klient) {
            if (!nejnovejsiVerze.isEmpty())
                klient.answerWith({FakeAnswer::ok(nejnovejsiVerze)});
        };
        hlavni = std::make_unique<THlavniForm>(MainWindowParts{seams.seams(), nastaveni, http});
    }
    THlavniForm& okno() { return *hlavni; }
    TInstalaceForm& instalace() { return testing_support::dialogOf<TInstalaceForm>(*hlavni); }
};

QByteArray obsah(const QString& cesta) {
    QFile soubor(cesta);
    return soubor.open(QIODevice::ReadOnly) ? soubor.readAll() : QByteArray();
}

void zapis(const QString& cesta, const QByteArray& obsah) {
    QDir().mkpath(QFileInfo(cesta).path());
    QFile soubor(cesta);
    QVERIFY(soubor.open(QIODevice::WriteOnly));
    soubor.write(obsah);
}

// enabled and checked of the four options, in the dialog's order: "Ee" on
// and ticked, "e" on and not ticked, "-E" off but ticked, "-" off.
QString stavVoleb(const TInstalaceForm& f) {
    QStringList stavy;
    for (const char* jmeno : {"InstalaceZastupciPlocha", "InstalaceZastupciQuickLaunch",
                              "InstalaceZastupciStart", "InstalceZastupciOdeslat"}) {
        const QCheckBox* v = testing_support::control<QCheckBox>(f, jmeno);
        stavy << QString(v->isEnabled() ? "e" : "-") + (v->isChecked() ? "E" : "");
    }
    return stavy.join(QLatin1Char(' '));
}

QCheckBox* volba(const TInstalaceForm& f, const char* jmeno) {
    return testing_support::control<QCheckBox>(f, jmeno);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // --- The version check while the window is built -------------------------

    void theVersionQuestionComesBeforeTheWindowShows() {
        TemporaryHome domov;
        platform::MemorySettingsStore nastaveni;
        QList<bool> viditelnaOkna;
        Start start(nastaveni, "1.0.2.0 http://www.snimora.cz/stahnout/\r\n",
                    QStringLiteral("/opt/snimora/snimora-nahravac"), [&](auto& seams) {
                        seams.messages.onShow = [&](const platform::Message&) {
                            for (QWidget* w : QApplication::topLevelWidgets())
                                viditelnaOkna << w->isVisible();
                        };
                    });
        QCOMPARE(start.seams.messages.shown.size(), 1);
        QCOMPARE(start.seams.messages.shown.first().caption, QStringLiteral("Nová verze"));
        QVERIFY(!viditelnaOkna.contains(true));
        QCOMPARE(start.okno().klienti().HTTPverze->Tag, platform::CompletionState::Completed);
        // Closed without a choice: postponed to tomorrow, and the start goes on.
        QCOMPARE(nastaveni.readText(QString(), "version_check"), QStringLiteral("1.0.2.0"));
        QCOMPARE(nastaveni.readText(QString(), "version_date"),
                 platform::ShortDateForm(QLocale::system()).write(QDate(2024, 12, 14)));
        QCOMPARE(start.seams.application.quitRequests, 0);
        start.okno().FormActivate();
        QCOMPARE(start.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    void yesEndsTheProgramBeforeAnyOtherStartUpStep() {
        TemporaryHome domov;
        platform::MemorySettingsStore nastaveni;
        Start start(nastaveni, "1.0.2.0 http://www.snimora.cz/stahnout/",
                    QStringLiteral("/opt/snimora/snimora-nahravac"), [](auto& seams) {
                        seams.messages.answers.enqueue(MessageAnswer::Yes);
                        seams.application.args = {QStringLiteral("/fotky/a.jpg")};
                    });
        QCOMPARE(start.seams.browser.opened, QStringList{"http://www.snimora.cz/stahnout/"});
        QCOMPARE(start.seams.application.quitRequests, 1);

        start.okno().FormActivate();
        QCOMPARE(start.okno().pripravenost(), THlavniForm::Pripravenost::PredStartem);
        QCOMPARE(start.seams.messages.shown.size(), 1); // no other question or message
        QCOMPARE(start.seams.dialogs.calls, 0);         // no login dialog
        QCOMPARE(start.okno().pocetFotek(), 0);
        // Not even the first-run marker; the version values are gone.
        QVERIFY(nastaveni.readText(QString(), QString()).isEmpty());
        QVERIFY(nastaveni.readText(QString(), "version_check").isEmpty());
        QVERIFY(nastaveni.readText(QString(), "version_date").isEmpty());
        QVERIFY(QDir(domov.desktop()).isEmpty());
        QVERIFY(!QFileInfo::exists(domov.applications()));
    }

    // --- The first start --------------------------------------------------

    void theFirstStartMakesTheLaunchersAndTheSecondLeavesThemAlone() {
        TemporaryHome domov;
        platform::MemorySettingsStore nastaveni;
        // The launchers come first, then the login.
        bool zastupciPredPrihlasenim = false;
        {
            Start prvni(nastaveni);
            prvni.seams.dialogs.answers.enqueue([&](QDialog&) {
                zastupciPredPrihlasenim =
                    QFileInfo::exists(domov.applications() + '/' + kSoubor) &&
                    nastaveni.readText(QString(), QString()) == QStringLiteral("Snimora nahrávač");
                return 0;
            });
            prvni.okno().FormActivate();
            QCOMPARE(prvni.seams.dialogs.calls, 1);
            QCOMPARE(prvni.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        }
        QVERIFY(zastupciPredPrihlasenim);
        QCOMPARE(nastaveni.readText(QString(), QString()), QStringLiteral("Snimora nahrávač"));
        const QString naPlose = domov.desktop() + '/' + kSoubor;
        const QString vNabidce = domov.applications() + '/' + kSoubor;
        QVERIFY(QFileInfo(naPlose).isExecutable());
        QVERIFY(!QFileInfo(vNabidce).isExecutable());

        const QByteArray plocha = obsah(naPlose);
        QVERIFY(plocha.contains("\nName=Snimora nahrávač\n"));
        QVERIFY(plocha.contains("\nExec=/opt/snimora/snimora-nahravac %F\n"));
        QVERIFY(plocha.contains("\nIcon=snimora-nahravac\n"));
        QVERIFY(!plocha.contains("MimeType"));
        // The menu entry is also how the file manager sends photos to the program.
        const QByteArray nabidka = obsah(vNabidce);
        QVERIFY(nabidka.contains("\nExec=/opt/snimora/snimora-nahravac %F\n"));
        QVERIFY(nabidka.contains("\nMimeType=image/bmp;image/jpeg;image/gif;image/tiff;image/png;"
                                 "image/heic;image/heif;image/avif;image/webp;\n"));
        QVERIFY(!nabidka.contains("NoDisplay"));
        // ... once the folder's MIME cache names it, which is what GLib reads.
        QVERIFY(obsah(domov.applications() + "/mimeinfo.cache")
                    .contains("\nimage/jpeg=snimora-nahravac.desktop;\n"));

        // The user removes the desktop launcher and changes the menu entry.
        QVERIFY(QFile::remove(naPlose));
        zapis(vNabidce, "the user's own");
        Start druhy(nastaveni);
        druhy.okno().FormActivate();
        QVERIFY(!QFileInfo::exists(naPlose));
        QCOMPARE(obsah(vNabidce), QByteArray("the user's own"));
    }

    void theOptionsFollowWhatThisDesktopHas_data() {
        QTest::addColumn<QString>("pripad");
        QTest::addColumn<QString>("volby");       // as stavVoleb writes them
        QTest::addColumn<QStringList>("soubory"); // entry files afterwards, relative to home
        const QString plocha = "Desktop/" + kSoubor;
        const QString nabidka = ".local/share/applications/" + kSoubor;
        QTest::newRow("a fresh home") << "fresh"
                                      << "eE - eE eE" << QStringList{plocha, nabidka};
        QTest::newRow("no desktop folder") << "no desktop"
                                           << "- - eE eE" << QStringList{nabidka};
        QTest::newRow("desktop turned off in user-dirs") << "desktop is home"
                                                         << "- - eE eE" << QStringList{nabidka};
        QTest::newRow("a Czech desktop folder")
            << "Plocha"
            << "eE - eE eE" << QStringList{"Plocha/" + kSoubor, nabidka};
        QTest::newRow("the program lies on the desktop") << "program on desktop"
                                                         << "- - eE eE" << QStringList{nabidka};
        QTest::newRow("a desktop launcher exists") << "launcher exists"
                                                   << "-E - eE eE" << QStringList{plocha, nabidka};
        QTest::newRow("a menu entry exists") << "menu entry exists"
                                             << "eE - -E -E" << QStringList{plocha, nabidka};
        // An installed program's entry is not hidden behind a copy of the user's.
        QTest::newRow("an installed menu entry") << "installed"
                                                 << "eE - -E -E" << QStringList{plocha};
    }
    void theOptionsFollowWhatThisDesktopHas() {
        QFETCH(QString, pripad);
        QFETCH(QString, volby);
        QFETCH(QStringList, soubory);
        TemporaryHome domov;
        platform::MemorySettingsStore nastaveni;
        QString program = QStringLiteral("/opt/snimora/snimora-nahravac");
        if (pripad == "no desktop")
            QVERIFY(QDir(domov.desktop()).removeRecursively());
        if (pripad == "desktop is home")
            zapis(domov.userDirsFile(), "XDG_DESKTOP_DIR=\"$HOME/\"\n");
        if (pripad == "Plocha") {
            zapis(domov.userDirsFile(), "XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n");
            QDir().mkpath(domov.path("Plocha"));
        }
        if (pripad == "program on desktop")
            program = domov.desktop() + "/snimora-nahravac";
        if (pripad == "launcher exists")
            zapis(domov.desktop() + '/' + kSoubor, "the user's own");
        if (pripad == "menu entry exists")
            zapis(domov.applications() + '/' + kSoubor, "the user's own");
        if (pripad == "installed")
            zapis(qEnvironmentVariable("XDG_DATA_DIRS") + "/applications/" + kSoubor,
                  "[Desktop Entry]\n");

        Start start(nastaveni, {}, program);
        start.instalace().PripravZastupce();
        QCOMPARE(stavVoleb(start.instalace()), volby);
        QVERIFY(
            TInstalaceForm::cestaZastupce(volba(start.instalace(), "InstalaceZastupciQuickLaunch"))
                .isEmpty());
        start.instalace().VytvorZastupce();

        QStringList nalezene;
        for (const QString& slozka : {QStringLiteral("Desktop"), QStringLiteral("Plocha"),
                                      QStringLiteral(".local/share/applications")})
            for (const QString& soubor :
                 QDir(domov.path(slozka)).entryList({QStringLiteral("*.desktop")}, QDir::Files))
                nalezene << slozka + '/' + soubor;
        QCOMPARE(nalezene, soubory);
        // What was there before is untouched.
        if (pripad == "launcher exists")
            QCOMPARE(obsah(domov.desktop() + '/' + kSoubor), QByteArray("the user's own"));
        if (pripad == "menu entry exists")
            QCOMPARE(obsah(domov.applications() + '/' + kSoubor), QByteArray("the user's own"));
    }

    // "Send To" alone still offers the program for photos, but keeps it out of
    // the menu; the menu alone does not claim the photo types.
    void theMenuEntryCarriesWhatItsOptionsAskFor_data() {
        QTest::addColumn<bool>("nabidka");
        QTest::addColumn<bool>("odeslat");
        QTest::addColumn<bool>("typy");
        QTest::addColumn<bool>("skryty");
        QTest::newRow("both") << true << true << true << false;
        QTest::newRow("menu only") << true << false << false << false;
        QTest::newRow("send to only") << false << true << true << true;
    }
    void theMenuEntryCarriesWhatItsOptionsAskFor() {
        QFETCH(bool, nabidka);
        QFETCH(bool, odeslat);
        QFETCH(bool, typy);
        QFETCH(bool, skryty);
        TemporaryHome domov;
        platform::MemorySettingsStore nastaveni;
        Start start(nastaveni);
        start.instalace().PripravZastupce();
        volba(start.instalace(), "InstalaceZastupciStart")->setChecked(nabidka);
        volba(start.instalace(), "InstalceZastupciOdeslat")->setChecked(odeslat);
        start.instalace().VytvorZastupce();
        const QByteArray zaznam = obsah(domov.applications() + '/' + kSoubor);
        QCOMPARE(zaznam.contains("\nMimeType="), typy);
        QCOMPARE(zaznam.contains("\nNoDisplay=true\n"), skryty);
    }

    // A launcher that cannot be written is not reported; the marker is
    // written all the same, so the next start does not try again.
    void theMarkerIsWrittenEvenWhenNoLauncherCouldBeMade() {
        TemporaryHome domov;
        QVERIFY(QDir(domov.desktop()).removeRecursively());
        zapis(domov.path(".local/share/applications"), "a file, not a folder");
        platform::MemorySettingsStore nastaveni;
        Start start(nastaveni);
        start.okno().FormActivate();
        QCOMPARE(start.seams.messages.shown.size(), 0);
        QCOMPARE(nastaveni.readText(QString(), QString()), QStringLiteral("Snimora nahrávač"));
        QCOMPARE(start.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // A development build run so leaves the user's desktop and menu alone and
    // the first start to the installed program.
    void aRunWhoseFirstStartIsDoneMakesNoLaunchers() {
        TemporaryHome domov;
        qputenv("SNIMORA_FIRST_RUN", "done");
        const auto obnov = qScopeGuard([] { qunsetenv("SNIMORA_FIRST_RUN"); });
        platform::MemorySettingsStore nastaveni;
        Start start(nastaveni);
        start.okno().FormActivate();
        QCOMPARE(start.seams.dialogs.calls, 1); // the login goes on as ever
        QCOMPARE(start.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(QDir(domov.desktop()).isEmpty());
        QVERIFY(!QFileInfo::exists(domov.applications()));
        QVERIFY(!QFileInfo::exists(domov.path(".local/share/icons")));
        QVERIFY(nastaveni.readText(QString(), QString()).isEmpty());
    }

    // The package installs the same entry the first start writes, named by
    // the program's name instead of its path.
    void theInstalledMenuEntryIsTheOneTheProgramWrites() {
        const auto text = platform::desktopEntryText(
            TInstalaceForm::zastupce(QStringLiteral("snimora-nahravac"), true, true));
        QVERIFY(text);
        QCOMPARE(QString::fromUtf8(obsah(SNIMORA_SOURCE_DIR "/data/snimora-nahravac.desktop")),
                 QString::fromUtf8(*text));
    }

    void theDialogIsDesignedButNeverShown() {
        TemporaryHome domov;
        platform::MemorySettingsStore nastaveni;
        Start start(nastaveni);
        TInstalaceForm& f = start.instalace();
        QCOMPARE(testing_support::control<QCheckBox>(f, "InstalaceZastupciPlocha")->text(),
                 QStringLiteral("Na ploše"));
        QCOMPARE(testing_support::control<QCheckBox>(f, "InstalaceZastupciQuickLaunch")->text(),
                 QStringLiteral("Na panelu \"Rychlé spuštění\""));
        QCOMPARE(testing_support::control<QCheckBox>(f, "InstalaceZastupciStart")->text(),
                 QStringLiteral("V nabídce \"Start -> Programy\""));
        QCOMPARE(testing_support::control<QCheckBox>(f, "InstalceZastupciOdeslat")->text(),
                 QStringLiteral("V kontextové nabídce \"Odeslat\""));
        QCOMPARE(stavVoleb(f), QStringLiteral("eE eE eE eE"));
        start.okno().FormActivate();
        QVERIFY(f.isHidden());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
