// The main window used with the keyboard alone, and through what a screen
// reader can do: the program's windows on an X server of the test's own
// (Xvfb), keys and clicks sent through the X server (XTest) as a keyboard and a
// mouse send them, the real libcurl client and the local service started as a
// process. Message boxes and the open-file dialog stay scripted.
#include "tests/app/keyboard_fixture.h"

#include "app/widgets/click_label.h"
#include "tests/support/service_hosts_environment.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>
#include <X11/keysym.h>
#include <thread>

using namespace keyboard_fixture;
using testing_support::ui;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // Space and Enter on the done step press its first button; the batch
    // goes to the service once. On the way: Tab and Enter to the describe
    // step, Escape in the open album list closes only the list, Enter in the
    // keywords presses "Dokončit".
    void aBatchSentWithTheKeyboardReachesTheServiceOnce() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekTlacitkoPridat);
        u.pridej({"a.png", "b.png", "c.png"});
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekSeznam);

        QVERIFY(u.stiskni(XK_Tab)); // to "Pokračovat >"
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekTlacitkoNext);
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekAlbum);
        const std::optional<qint32> album = u.okno().vybraneIdAlba();
        QVERIFY(album);

        QVERIFY(u.stiskni(XK_Down, XK_Alt_L)); // the album list opens
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(u.stiskni(XK_Escape));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        QCOMPARE(u.okno().vybraneIdAlba(), album);

        QVERIFY(u.stiskni(XK_Tab)); // "Založit nové album"
        u.snimek(QStringLiteral("popis-fokus-zalozit"));
        QVERIFY(u.stiskni(XK_Tab)); // the keywords
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekTagy);
        u.snimek(QStringLiteral("popis-fokus-tagy"));
        QVERIFY(u.stiskni(XK_Return)); // the whole run happens inside this key
        QTRY_VERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).HotovoTlacitkoProhlednout);

        QVERIFY(u.stiskni(XK_space));
        QVERIFY(u.stiskni(XK_Return));
        QTRY_COMPARE(u.seams.browser.opened.size(), 2);
        for (const QString& adresa : u.seams.browser.opened)
            QVERIFY2(adresa.endsWith("/photos.php?aid=" + QString::number(*album)),
                     qPrintable(adresa));
        QVERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QCOMPARE(u.fotekVAlbu(*album), 3);
        QCOMPARE(u.pozadavku(QStringLiteral("/cgi-bin/upload.cgi")), 3);
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
    }

    // "Pokračovat >" pressed through the screen reader while the photo list
    // has the focus: on the describe step, End and Delete remove nothing.
    void deleteOnTheDescribeStepRemovesNoPhoto() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.pridej({"a.png", "b.png", "c.png", "d.png"});
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekSeznam);

        stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNext);
        QTRY_VERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        QVERIFY(u.stiskni(XK_End));
        QVERIFY(u.stiskni(XK_Delete));
        QCOMPARE(u.okno().pocetFotek(), 4);

        // Alt with an underlined letter: the category box, then back to the album.
        QVERIFY(u.stiskni(XK_k, XK_Alt_L));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekKategorie);
        QVERIFY(u.stiskni(XK_a, XK_Alt_L));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekAlbum);

        const std::optional<qint32> album = u.okno().vybraneIdAlba();
        QVERIFY(album);
        QVERIFY(u.stiskni(XK_Return)); // Enter anywhere on the step: "Dokončit"
        QTRY_VERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QCOMPARE(u.fotekVAlbu(*album), 4);
    }

    // Enter pressed twice on the describe step (a double press, or a key held
    // a moment too long): the first presses "Dokončit", the second comes
    // while the run is under way and does nothing. All four photos go, once each.
    void enterTwiceOnTheDescribeStepSendsEveryPhotoOnce_data() {
        QTest::addColumn<bool>("drzena");
        QTest::newRow("pressed twice") << false;
        QTest::newRow("held down") << true;
    }
    void enterTwiceOnTheDescribeStepSendsEveryPhotoOnce() {
        QFETCH(bool, drzena);
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.pridej({"a.png", "b.png", "c.png", "d.png"});
        stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNext);
        QTRY_VERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        const std::optional<qint32> album = u.okno().vybraneIdAlba();
        QVERIFY(album);

        if (drzena) {
            // Held past the keyboard's repeat delay while the run goes on (a
            // slow link: each wait of the run takes a while), released later.
            u.seams.pump.onCall = [&](int) {
                if (ui(u.okno()).KrokUploadFotek->isVisible())
                    QThread::msleep(15);
            };
            std::thread ruka([] {
                XVstup x;
                x.drz(XK_Return, 1500);
            });
            QTRY_VERIFY_WITH_TIMEOUT(!ui(u.okno()).KrokPopsaniFotek->isVisible(), 10000);
            ruka.join();
        } else {
            u.x.klavesa(XK_Return);
            u.x.klavesa(XK_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ui(u.okno()).KrokUploadFotek->isVisible() &&
                                     !ui(u.okno()).KrokPopsaniFotek->isVisible(),
                                 30000);
        u.seams.pump.onCall = nullptr;
        QTest::qWait(300); // what the key still does, it does by now
        QVERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
        QCOMPARE(u.pozadavku(QStringLiteral("/cgi-bin/upload.cgi")), 4);
        QCOMPARE(u.fotekVAlbu(*album), 4);
        // The key that started the run presses nothing on the done step either.
        QVERIFY(u.seams.browser.opened.isEmpty());
    }

    // Nothing that reaches "Dokončit" while a run is under way (here the
    // screen reader's press) starts the batch again.
    void dokoncitDuringARunStartsNothing() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.triFotkyKPopisu();
        const std::optional<qint32> album = u.okno().vybraneIdAlba();

        int stisknuto = 0;
        u.seams.pump.onCall = [&](int) {
            if (stisknuto < 2 && ui(u.okno()).KrokUploadFotek->isVisible() &&
                ui(u.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3")) {
                ++stisknuto;
                stiskniPristupne(ui(u.okno()).PopsaniFotekTlacitkoNext);
            }
        };
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokHotovo->isVisible());
        u.seams.pump.onCall = nullptr;
        QTest::qWait(300); // a press of the screen reader lands a moment later

        QCOMPARE(stisknuto, 2);
        QVERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QCOMPARE(u.pozadavku(QStringLiteral("/cgi-bin/upload.cgi")), 3);
        QCOMPARE(u.fotekVAlbu(*album), 3);
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
    }

    // Escape while photo 2 is on its way: that request finishes, nothing
    // follows it, and the photos from 2 on stay for another try.
    void escapeStopsTheRunAfterTheRequestUnderWay() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.triFotkyKPopisu();
        const std::optional<qint32> album = u.okno().vybraneIdAlba();

        bool stisknuto = false;
        QWidget* fokusBehem = nullptr;
        u.seams.pump.onCall = [&](int) {
            if (!stisknuto &&
                ui(u.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3") &&
                u.okno().klienti().HTTPupload->isBusy()) {
                stisknuto = true;
                fokusBehem = QApplication::focusWidget();
                QVERIFY(u.stiskni(XK_Escape));
            }
        };
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokVyberFotek->isVisible());
        u.seams.pump.onCall = nullptr;

        QVERIFY(stisknuto);
        QCOMPARE(fokusBehem, &u.okno()); // "Zrušit" takes no focus: Escape is the key
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
        QCOMPARE(u.seznam(), (QStringList{"b.png", "c.png"}));
        QCOMPARE(u.fotekVAlbu(*album), 1);
        QCOMPARE(u.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // Escape while the run checks the session before photo 2: the run stops
    // there, without asking for the data-limit figures.
    void escapeDuringTheSessionCheckStopsBeforeTheLimit() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.triFotkyKPopisu();

        qsizetype poStisku = -1;
        bool stisknuto = false; // once: "Zrušit" itself lets events run
        u.seams.pump.onCall = [&](int) {
            if (!stisknuto &&
                ui(u.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3") &&
                u.okno().klienti().HTTPtest->isBusy()) {
                stisknuto = true;
                QVERIFY(u.stiskni(XK_Escape));
                poStisku = u.zaznam().pozadavky.size();
            }
        };
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokVyberFotek->isVisible());
        u.seams.pump.onCall = nullptr;

        QVERIFY(poStisku > 0);
        QCOMPARE(u.zaznam().pozadavky.size(), poStisku); // the check was the last request
        QVERIFY(u.zaznam().pozadavky.last().endsWith(QStringLiteral("/export/init.php")));
        QCOMPARE(u.seznam(), (QStringList{"b.png", "c.png"}));
        QVERIFY(u.seams.messages.shown.isEmpty());
    }

    // A double click on the logo: the second click comes while the first one
    // refreshes the session. The user stays logged in, with the same
    // session, and the page opens once.
    void aDoubleClickOnTheLogoKeepsTheSession() {
        UKlavesnice u;
        QVERIFY2(u.priprav(false), qPrintable(u.service.errorText()));
        const QString relace = u.okno().stav().Sessid;
        const int dialogu = u.seams.dialogs.calls;

        bool druhy = false;
        u.seams.pump.onCall = [&](int) {
            if (!druhy && u.okno().klienti().HTTPtest->isBusy()) {
                druhy = true;
                QVERIFY(u.klikni(ui(u.okno()).Hlavicka1));
            }
        };
        QVERIFY(u.klikni(ui(u.okno()).Hlavicka1));
        QTRY_COMPARE(u.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        u.seams.pump.onCall = nullptr;

        QVERIFY(druhy);
        QCOMPARE(u.okno().stav().Sessid, relace);
        QCOMPARE(u.seams.dialogs.calls, dialogu); // no login dialog came up
        QVERIFY(ui(u.okno()).InfoPrihlaseniAnoHodnota->isVisible());
        QCOMPARE(u.seams.browser.opened,
                 QStringList{QStringLiteral("http://127.0.0.1:%1/%2/unewest.php")
                                 .arg(u.service.port())
                                 .arg(relace)});
        QCOMPARE(u.pozadavku(QStringLiteral("/login/index.php")), 1); // the start-up's only
    }
};
int main(int argc, char** argv) {
    KeyboardTest test;
    return runUnderXvfb(test, argc, argv);
}

#include "tst_keyboard.moc"
