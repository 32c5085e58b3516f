/*
 * Exercises the main upload window THlavniForm through Qt Test slots, most of them building a
 * fresh WindowFixture and reaching its widgets through ui(). The cases cover the state right after
 * construction and the readiness value that gates user actions. They also cover locking and
 * unlocking the choose-step buttons, switching step panels, the status line with its single saved
 * text, and the geometry the window applies on resize. The rest check the placement stored under
 * "okno" and restored at the next open, the close confirmation, and the start-up that activation
 * runs once. Each data-driven case pairs a _data slot with the slot of the same name, as QTest
 * requires.
 */
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include "app/dialogs/nastaveni.h"
#include "app/dialogs/novealbum.h"
#include "app/dialogs/prihlaseni.h"
#include "app/shell/instalace.h"
#include "app/widgets/click_label.h"
#include "app/window_placement.h"
#include "service/busy_frame.h"
#include "service/service_requests.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using platform::MessageAnswer;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot in the class, so each later fixture gets its hosts only
    // from its settings store.
    void initTestCase() {
        // The hosts come from the store here, not from a developer's shell.
        testing_support::forgetServiceHostsInEnvironment();
    }

    // The window is never shown here, so the panel checks use isHidden; isVisible would be false
    // for every panel of an unshown window.
    void constructionShowsTheChooseStepWithTheVersionInTheCaption() {
        WindowFixture f;
        QCOMPARE(f.okno.windowTitle(), QStringLiteral("Snimora nahrávač ver. 1.0.1.5"));
        QCOMPARE(f.okno.verzeProgramu(), QStringLiteral("1.0.1.5"));
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::PredStartem);
        QVERIFY(f.okno.stav().Sessid.isEmpty());
        QCOMPARE(f.okno.stav().DatovyLimitCelkem, -1);
        QCOMPARE(f.okno.stav().DatovyLimitPreneseno, -1);
        QVERIFY(!ui(f.okno).KrokVyberFotek->isHidden());
        for (QWidget* krok :
             {ui(f.okno).KrokPopsaniFotek, ui(f.okno).KrokUploadFotek, ui(f.okno).KrokHotovo})
            QVERIFY(krok->isHidden());
        // The not-logged-in label is expected on the same row as the logged-in caption.
        QCOMPARE(ui(f.okno).InfoPrihlaseniNe->y(), ui(f.okno).InfoPrihlaseniAnoTitulek->y());
        QCOMPARE(ui(f.okno).HotovoTexty->frameShape(), QFrame::NoFrame);
        QCOMPARE(ui(f.okno).VyberFotekSeznamInfo->frameShape(), QFrame::NoFrame);
        QVERIFY(f.okno.acceptDrops());
    }

    // Builds the window from its own seams, store and factory so the factory can count the clients
    // made; construction is expected to make ten. The upload client takes the stored upload host,
    // and the done-step link is built from the stored public host with "$prezdivka" left in the
    // text.
    void theWindowOwnsTenClientsBoundToTheStoredHosts() {
        testing_support::ScriptedSeams seams;
        platform::MemorySettingsStore nastaveni;
        testing_support::storeServiceHost(nastaveni, &ServiceHosts::upload, "127.0.0.1:8123");
        testing_support::storeServiceHost(nastaveni, &ServiceHosts::publicHost, "fotky.example:81");
        testing_support::FakeHttpClientFactory http;
        THlavniForm okno({seams.seams(), nastaveni, http});
        QCOMPARE(http.made.size(), 10);
        QCOMPARE(okno.klienti().HTTPupload->settings().host, "127.0.0.1:8123");
        QCOMPARE(ui(okno).HotovoTextyLink1->text(),
                 QStringLiteral("http://fotky.example:81/$prezdivka"));
    }

    // Each dialog already exists after construction, carries its caption, and stays hidden until
    // something opens it.
    void fiveWindowsWithTheirCaptions() {
        WindowFixture f;
        QCOMPARE(testing_support::dialogOf<TPrihlaseniForm>(f.okno).windowTitle(),
                 QStringLiteral("Přihlášení do služby Snimora"));
        QCOMPARE(testing_support::dialogOf<TNoveAlbumForm>(f.okno).windowTitle(),
                 QStringLiteral("Vytvořit nové album ..."));
        QCOMPARE(testing_support::dialogOf<TInstalaceForm>(f.okno).windowTitle(),
                 QStringLiteral("Vítejte v programu Snimora Uploader"));
        QCOMPARE(testing_support::dialogOf<TNastaveniForm>(f.okno).windowTitle(),
                 QStringLiteral("Změnit účet"));
        // The casts give the initializer list a single element type, since the four dialog classes
        // differ.
        for (QWidget* dialog :
             {static_cast<QWidget*>(&testing_support::dialogOf<TPrihlaseniForm>(f.okno)),
              static_cast<QWidget*>(&testing_support::dialogOf<TNoveAlbumForm>(f.okno)),
              static_cast<QWidget*>(&testing_support::dialogOf<TInstalaceForm>(f.okno)),
              static_cast<QWidget*>(&testing_support::dialogOf<TNastaveniForm>(f.okno))})
            QVERIFY(dialog->isHidden());
    }

    // --- Busy state ---------------------------------------------------------

    void userActionsWaitForTheReadyState_data() {
        // "tag" is the readiness forced on the window; "acts" says whether the Back click should
        // switch steps.
        QTest::addColumn<THlavniForm::Pripravenost>("tag");
        QTest::addColumn<bool>("acts");
        QTest::newRow("before start-up") << THlavniForm::Pripravenost::PredStartem << false;
        QTest::newRow("busy") << THlavniForm::Pripravenost::Zaneprazdneno << false;
        QTest::newRow("ready") << THlavniForm::Pripravenost::Pripraveno << true;
    }
    // Back on the describe step returns to the choose step only in Pripraveno; in the other two
    // states the click changes nothing. show() is needed so isVisible reflects the panels.
    void userActionsWaitForTheReadyState() {
        QFETCH(THlavniForm::Pripravenost, tag);
        QFETCH(bool, acts);
        WindowFixture f;
        f.okno.show();
        f.okno.ZobrazKrok(ui(f.okno).KrokPopsaniFotek);
        // The readiness is forced after ZobrazKrok, so switching the step cannot overwrite it
        // before the click.
        testing_support::setReadiness(f.okno, tag);
        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoBack, Qt::LeftButton);
        QCOMPARE(ui(f.okno).KrokVyberFotek->isVisible(), acts);
        QCOMPARE(ui(f.okno).KrokPopsaniFotek->isVisible(), !acts);
    }

    // The order of sest is fixed because the list of booleans at the empty-list check compares
    // position by position.
    void lockingDisablesTheSixButtonsAndUnlockingFollowsTheList() {
        WindowFixture f;
        f.okno.UzamkniOvladani();
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Zaneprazdneno);
        const QList<QPushButton*> sest = {
            ui(f.okno).VyberFotekTlacitkoPridat,    ui(f.okno).VyberFotekTlacitkoOdebrat,
            ui(f.okno).VyberFotekTlacitkoVlevo,     ui(f.okno).VyberFotekTlacitkoVpravo,
            ui(f.okno).VyberFotekTlacitkoNastaveni, ui(f.okno).VyberFotekTlacitkoNext};
        for (QPushButton* b : sest)
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));

        // Empty list: only "Přidat" and "Změnit účet".
        f.okno.UzamkniOvladani();
        // Each unlock follows a lock, so every recomputation starts from the busy state with all
        // six buttons off.
        f.okno.OdemkniOvladani();
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QList<bool> zapnuto;
        for (QPushButton* b : sest)
            zapnuto.append(b->isEnabled());
        QCOMPARE(zapnuto, (QList<bool>{true, false, false, false, true, false}));

        // Photos, none selected: "Pokračovat >" too; one selected: all six.
        f.pridejPolozku();
        f.pridejPolozku();
        f.okno.UzamkniOvladani();
        f.okno.OdemkniOvladani();
        QVERIFY(ui(f.okno).VyberFotekTlacitkoNext->isEnabled());
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoOdebrat->isEnabled());
        // Selecting the second photo alone is not enough; the test locks and unlocks again so the
        // buttons are recomputed with the selection in place.
        ui(f.okno).VyberFotekSeznam->item(1)->setSelected(true);
        f.okno.UzamkniOvladani();
        f.okno.OdemkniOvladani();
        for (QPushButton* b : sest)
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }

    // --- Steps and the status line ------------------------------------------

    void showingAStepSetsTheStatusLine_data() {
        // "krok" is a panel's objectName, "fotek" the number of photos added, "ocekavanyText" the
        // status line expected afterwards.
        QTest::addColumn<QString>("krok");
        QTest::addColumn<int>("fotek");
        QTest::addColumn<QString>("ocekavanyText");
        const QString predtim = QStringLiteral("předchozí text");
        const QString pripraveno =
            QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba");
        // With photos the choose step writes its hint. With an empty list, and on the upload and
        // done steps, the earlier text stays. The describe step clears the line to an empty
        // string.
        QTest::newRow("choose with photos") << "KrokVyberFotek" << 2 << pripraveno;
        QTest::newRow("choose, empty list") << "KrokVyberFotek" << 0 << predtim;
        QTest::newRow("describe") << "KrokPopsaniFotek" << 2 << QString();
        QTest::newRow("upload") << "KrokUploadFotek" << 2 << predtim;
        QTest::newRow("done") << "KrokHotovo" << 2 << predtim;
    }
    // The panel is looked up by objectName, and QVERIFY stops the case if that name no longer
    // matches. Afterwards the chosen panel must be the only one not hidden.
    void showingAStepSetsTheStatusLine() {
        QFETCH(QString, krok);
        QFETCH(int, fotek);
        QFETCH(QString, ocekavanyText);
        WindowFixture f;
        for (int i = 0; i < fotek; ++i)
            f.pridejPolozku();
        // Seeding the line lets each row tell a step that leaves the text alone from one that
        // writes it.
        f.okno.prostredi().setStatusText(QStringLiteral("předchozí text"));
        auto* panel = f.okno.findChild<QWidget*>(krok);
        QVERIFY(panel);
        f.okno.ZobrazKrok(panel);
        QCOMPARE(ui(f.okno).Info->text(), ocekavanyText);
        for (QWidget* p : {ui(f.okno).KrokVyberFotek, ui(f.okno).KrokPopsaniFotek,
                           ui(f.okno).KrokUploadFotek, ui(f.okno).KrokHotovo})
            QCOMPARE(!p->isHidden(), p == panel);
    }

    // There is one slot, not a stack: restore brings back the last save, so "A" is lost.
    void theStatusLineHasOneSavedTextSlot() {
        WindowFixture f;
        f.okno.prostredi().setStatusText("A");
        f.okno.prostredi().saveStatusText();
        f.okno.prostredi().setStatusText("B");
        f.okno.prostredi().saveStatusText(); // a second save overwrites the first
        f.okno.prostredi().setStatusText("C");
        f.okno.prostredi().restoreStatusText();
        QCOMPARE(f.okno.prostredi().statusText(), QStringLiteral("B"));
    }

    // FormActivate first brings the window to Pripraveno, so the busy frame has a ready state to
    // return to. Inside the frame the line shows the communication text, readiness is
    // Zaneprazdneno and Přidat is off. When the frame is destroyed, the earlier text, the
    // readiness and the button come back.
    void aRequestRunsInTheBusyFrameOfTheWindow() {
        WindowFixture f;
        f.okno.FormActivate();
        f.okno.prostredi().setStatusText(QStringLiteral("Nyní lze fotky otočit"));
        auto* klient =
            static_cast<testing_support::FakeHttpClient*>(f.okno.klienti().HTTPlimit.get());
        // One scripted answer with status 200 lets the single request complete.
        klient->answerWith({testing_support::FakeAnswer::withStatus(200, "1 2")});
        QString textBehem;
        THlavniForm::Pripravenost tagBehem = THlavniForm::Pripravenost::PredStartem;
        // The starting values are the opposite of those expected, so an onSend hook that never ran
        // fails all three checks.
        bool pridatBehem = true;
        // The hook captures by reference and runs at send time, which is the only moment inside
        // the frame the test can observe.
        klient->onSend = [&](const platform::HttpRequest&) {
            textBehem = ui(f.okno).Info->text();
            tagBehem = f.okno.pripravenost();
            pridatBehem = ui(f.okno).VyberFotekTlacitkoPridat->isEnabled();
        };
        {
            // The inner block bounds the frame's lifetime, so the checks after it see the state
            // the frame's destructor leaves.
            BusyFrame ramec(f.okno.prostredi(), f.seams.pump);
            transfer(*klient, platform::HttpRequest::get("/x/export/limit.php"),
                     service_requests::dataLimit(), f.seams.messages);
        }
        QCOMPARE(textBehem, QStringLiteral("Probíhá komunikace se serverem ..."));
        QCOMPARE(tagBehem, THlavniForm::Pripravenost::Zaneprazdneno);
        QVERIFY(!pridatBehem);
        QCOMPARE(ui(f.okno).Info->text(), QStringLiteral("Nyní lze fotky otočit"));
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(ui(f.okno).VyberFotekTlacitkoPridat->isEnabled());
    }

    // --- Layout ---------------------------------------------------------------

    void layoutRuleCentresAndStretches_data() {
        QTest::addColumn<int>("sirka");
        QTest::addColumn<int>("vyska");
        // An odd width minus a fixed size tests the rounding of centred positions, and a size
        // below the minimum tests the clamping.
        QTest::newRow("odd difference") << 600 << 500;
        QTest::newRow("wide") << 1001 << 700;
        QTest::newRow("below the minimum") << 100 << 100;
    }
    // Each position is checked as a formula of the client size the window actually took, not of
    // the size requested.
    void layoutRuleCentresAndStretches() {
        QFETCH(int, sirka);
        QFETCH(int, vyska);
        WindowFixture f;
        f.okno.show();
        f.okno.resize(sirka, vyska);
        THlavniForm& o = f.okno;
        // The resize may be raised to the minimum, as in the 100 by 100 row, so the formulas use
        // the size read back.
        sirka = o.width();
        vyska = o.height();
        // mezi is the height left between the 61-pixel header and the 47-pixel footer, which every
        // step panel fills; for a height of 500 it is 392.
        const int mezi = vyska - 61 - 47;

        // For a width of 1001, Hlavicka2 is 1001 - 164 - 18 - 220 = 599 wide and Info is 973 + 1 =
        // 974 wide.
        QCOMPARE(ui(o).Hlavicka2->width(), sirka - 164 - 18 - 220);
        QCOMPARE(ui(o).Hlavicka3->x(), sirka - 238);
        QCOMPARE(ui(o).Hlavicka4->x(), sirka - 220);
        QCOMPARE(ui(o).InfoPrihlaseniAnoHodnota->x(), sirka - 185);
        QCOMPARE(ui(o).Info->width(), 973 + sirka - 1000);
        // Centring uses integer division: (1001 - 305) / 2 = 348.
        QCOMPARE(ui(o).VyberFotekSeznamInfo->x(), (sirka - 305) / 2);
        QCOMPARE(ui(o).VyberFotekSeznamInfo->y(), (mezi - 74) / 2);
        QCOMPARE(ui(o).UploadFotekNahledRamecek->x(), (sirka - 104) / 2);
        QCOMPARE(ui(o).UploadFotekPopisek->x(), ui(o).UploadFotekNahledRamecek->x());
        QCOMPARE(ui(o).HotovoTexty->x(), (sirka - 377) / 2);
        QCOMPARE(ui(o).HotovoTexty->y(), (mezi - 189) / 2);
        // The link starts where the intro label ends, and the pair is centred together inside the
        // 377-wide HotovoTexty.
        QCOMPARE(ui(o).HotovoTextyLink1->x(),
                 ui(o).HotovoTextyUvod->x() + ui(o).HotovoTextyUvod->width());
        QCOMPARE(ui(o).HotovoTextyUvod->x(),
                 (377 - ui(o).HotovoTextyUvod->width() - ui(o).HotovoTextyLink1->width()) / 2);
        for (QWidget* krok : {ui(o).KrokVyberFotek, ui(o).KrokPopsaniFotek, ui(o).KrokUploadFotek,
                              ui(o).KrokHotovo})
            QCOMPARE(krok->geometry(), QRect(0, 61, sirka, mezi));
        QCOMPARE(ui(o).Paticka->geometry(), QRect(0, vyska - 47, sirka, 47));
        // Right-anchored buttons keep their distance to the right edge.
        QCOMPARE(ui(o).VyberFotekTlacitkoNastaveni->x(), sirka - (444 - 362));
        o.ZobrazKrok(ui(o).KrokPopsaniFotek); // a hidden panel lays out when it shows
        // The -1 terms come from QRect::bottomRight, which is one pixel less than x + width and y
        // + height; the button's right edge sits 9 pixels in and its bottom edge 8 pixels up.
        QCOMPARE(ui(o).PopsaniFotekTlacitkoNext->geometry().bottomRight(),
                 QPoint(sirka - (444 - 435) - 1, mezi - (222 - 214) - 1));
        o.ZobrazKrok(ui(o).KrokUploadFotek);
        // The progress bar grows one for one with the width past 444; at 1001 it is 948 wide.
        QCOMPARE(ui(o).UploadFotekPrubehJedna->width(), 391 + sirka - 444);
    }

    // Waiting for exposure makes the measurements come from the mapped window. The label stays at
    // y 32 and 214 pixels from the right edge, so at width 900 its x is 686.
    void theLoginLabelStaysWhereConstructionMovedIt() {
        WindowFixture f;
        f.okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.okno));
        QCOMPARE(ui(f.okno).InfoPrihlaseniNe->y(), 32);
        QCOMPARE(ui(f.okno).InfoPrihlaseniNe->x(), f.okno.width() - (1000 - 786));

        f.okno.resize(900, 500);
        QCOMPARE(ui(f.okno).InfoPrihlaseniNe->y(), 32);
        QCOMPARE(ui(f.okno).InfoPrihlaseniNe->x(), 900 - (1000 - 786));
    }

    void anOddDifferenceRoundsTowardZero() {
        WindowFixture f;
        f.okno.show();
        f.okno.resize(600, 400);
        // 600 - 305 = 295, and 295 / 2 gives 147, not 148.
        QCOMPARE(ui(f.okno).VyberFotekSeznamInfo->x(), 147); // (600 - 305) / 2
    }

    // Both sizes are outer sizes; each dimension is raised to 502 by 357 independently of the
    // other.
    void proposedSizesAreRaisedToTheMinimum_data() {
        QTest::addColumn<QSize>("navrh");
        QTest::addColumn<QSize>("vysledek");
        QTest::newRow("too small") << QSize(300, 200) << QSize(502, 357);
        QTest::newRow("too narrow") << QSize(501, 900) << QSize(502, 900);
        QTest::newRow("too low") << QSize(900, 356) << QSize(900, 357);
        QTest::newRow("large enough") << QSize(800, 600) << QSize(800, 600);
    }
    void proposedSizesAreRaisedToTheMinimum() {
        QFETCH(QSize, navrh);
        QFETCH(QSize, vysledek);
        WindowFixture f;
        f.okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.okno));
        QCoreApplication::processEvents();
        // Frame thickness is measured only after exposure and event processing, when the window
        // system has applied the frame. Subtracting it turns an outer proposal into the client
        // size resize() takes.
        const QSize ramecek = f.okno.frameGeometry().size() - f.okno.size();

        f.okno.resize(navrh - ramecek); // as the desktop would, from an outer size
        QCOMPARE(f.okno.frameGeometry().size(), vysledek);
    }

    // At first show the outer size is exactly the minimum, and a smaller resize leaves it there. A
    // larger resize sets the client width, so the outer width is 900 plus the frame.
    void theWindowOpensAtItsMinimumOuterSizeAndCannotShrink() {
        WindowFixture f;
        f.okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.okno));
        QCoreApplication::processEvents();
        QCOMPARE(f.okno.frameGeometry().size(), QSize(502, 357));

        f.okno.resize(100, 100);
        QCOMPARE(f.okno.frameGeometry().size(), QSize(502, 357));
        f.okno.resize(900, 500);
        QCOMPARE(f.okno.frameGeometry().size().width(),
                 900 + f.okno.frameGeometry().width() - f.okno.width());
    }

    // One stored account and the window's place as the settings value holds it.
    static WindowFixture::Priprava sUlozenymMistem(const QString& misto) {
        // The lambda captures misto by value, so the preparation stays usable after the argument
        // goes away.
        return [misto](platform::MemorySettingsStore& store) {
            WindowFixture::jedenUcet(store);
            store.writeText(QString(), "okno", misto);
        };
    }
    // Opens the window as the program does: placed first, then shown.
    static bool otevri(WindowFixture& f) {
        f.okno.umistiPriOtevreni();
        f.okno.show();
        // The exposure result is returned for the caller's QVERIFY. processEvents lets pending
        // move and resize events land before any geometry is read.
        const bool ukazano = QTest::qWaitForWindowExposed(&f.okno);
        QCoreApplication::processEvents();
        return ukazano;
    }

    // The place and size the user gives the window come back at the next
    // start, from the program's own settings.
    void theWindowOpensWhereTheUserLeftIt() {
        // The inner block destroys the first window before the second is built from the text it
        // saved.
        QString ulozeno;
        {
            WindowFixture f;
            QVERIFY(otevri(f));
            f.okno.resize(640, 430);
            f.okno.move(40, 30);
            // With no photos, close() accepts without a question, and closing is what leaves the
            // value in the store.
            QVERIFY(f.okno.close());
            ulozeno = f.nastaveni.readText(QString(), "okno");
        }
        // The value is x,y,width,height of the client area, comma-separated.
        QCOMPARE(ulozeno, QStringLiteral("40,30,640,430"));

        WindowFixture f(sUlozenymMistem(ulozeno));
        QVERIFY(otevri(f));
        QCOMPARE(f.okno.size(), QSize(640, 430));
        QCOMPARE(f.okno.pos(), QPoint(40, 30));
    }

    // A screen that changed, a value from elsewhere: the window opens wholly
    // on the screen there is, never below its minimum.
    void aRememberedPlaceIsKeptOnTheScreen_data() {
        QTest::addColumn<QString>("ulozeno");
        QTest::addColumn<QSize>("velikost"); // outer; empty: the minimum
        // Rows with an empty size only require the frame to lie inside the available area and to
        // be at least the minimum.
        QTest::newRow("beyond the screen") << "5000,4000,600,400" << QSize();
        QTest::newRow("above and left of it") << "-900,-700,600,400" << QSize();
        QTest::newRow("below the minimum") << "10,10,100,80" << QSize(502, 357);
        QTest::newRow("larger than the screen") << "0,0,4000,3000" << QSize();
        // The last three rows are values the reader rejects, so the window opens at the minimum
        // size.
        QTest::newRow("not a place") << "sem tam" << QSize(502, 357);
        QTest::newRow("a negative size") << "10,10,-600,400" << QSize(502, 357);
        QTest::newRow("an unknown state") << "10,10,600,400,full" << QSize(502, 357);
    }
    void aRememberedPlaceIsKeptOnTheScreen() {
        QFETCH(QString, ulozeno);
        QFETCH(QSize, velikost);
        WindowFixture f(sUlozenymMistem(ulozeno));
        QVERIFY(otevri(f));

        // availableGeometry leaves out reserved desktop areas, and the whole frame rectangle must
        // fit inside it. The failure message prints that rectangle.
        const QRect plocha = f.okno.screen()->availableGeometry();
        QVERIFY2(plocha.contains(f.okno.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(f.okno.frameGeometry().x())
                                .arg(f.okno.frameGeometry().y())
                                .arg(f.okno.frameGeometry().width())
                                .arg(f.okno.frameGeometry().height())));
        if (!velikost.isEmpty())
            QCOMPARE(f.okno.frameGeometry().size(), velikost);
        QVERIFY(f.okno.frameGeometry().width() >= 502);
        QVERIFY(f.okno.frameGeometry().height() >= 357);
    }

    // naObrazovce takes a remembered rectangle, the available screen areas and the minimum size,
    // and returns the rectangle to use.
    void placesOnSeveralScreens_data() {
        QTest::addColumn<QRect>("misto");
        QTest::addColumn<QList<QRect>>("plochy");
        QTest::addColumn<QRect>("vysledek");
        const QRect leva(0, 0, 1920, 1050), prava(1920, 0, 1280, 1000);
        const QSize minimum(502, 357);
        QTest::newRow("on the second screen it stays")
            << QRect(2000, 100, 800, 600) << QList<QRect>{leva, prava}
            << QRect(2000, 100, 800, 600);
        // The window is pushed left until its right edge meets 1920: 1920 - 800 = 1120, and y
        // stays 100.
        QTest::newRow("the second screen is gone")
            << QRect(2000, 100, 800, 600) << QList<QRect>{leva} << QRect(1120, 100, 800, 600);
        // The middle is at 1700 + 400 = 2100, which lies on the right screen, so the window moves
        // to that screen's left edge at 1920.
        QTest::newRow("across both: the screen under its middle")
            << QRect(1700, 100, 800, 600) << QList<QRect>{leva, prava}
            << QRect(1920, 100, 800, 600);
        // A rectangle larger than the only screen becomes the whole screen.
        QTest::newRow("a smaller screen now")
            << QRect(100, 100, 1800, 1000) << QList<QRect>{QRect(0, 0, 1024, 740)}
            << QRect(0, 0, 1024, 740);
        // The minimum wins over the screen size, and the window sits at the screen's origin.
        QTest::newRow("a screen smaller than the minimum")
            << QRect(50, 50, 600, 400) << QList<QRect>{QRect(0, 0, 480, 320)}
            << QRect(QPoint(0, 0), minimum);
        // With no screen, the position is kept and only the size is raised to the minimum.
        QTest::newRow("no screen at all")
            << QRect(50, 50, 100, 100) << QList<QRect>{} << QRect(QPoint(50, 50), minimum);
    }
    void placesOnSeveralScreens() {
        QFETCH(QRect, misto);
        QFETCH(QList<QRect>, plochy);
        QFETCH(QRect, vysledek);
        QCOMPARE(naObrazovce(misto, plochy, QSize(502, 357)), vysledek);
    }

    void aPlaceReadsBackAsItWasWritten_data() {
        QTest::addColumn<QRect>("misto");
        QTest::addColumn<bool>("maximalizovane");
        QTest::newRow("normal") << QRect(-20, 35, 640, 480) << false;
        QTest::newRow("maximized") << QRect(10, 20, 800, 600) << true;
    }
    // The written text must read back to an equal placement, including a negative x and the
    // maximized flag. Three or five plain fields, non-numbers, a zero width, an extra trailing
    // field and an oversized number must all read as nullopt.
    void aPlaceReadsBackAsItWasWritten() {
        QFETCH(QRect, misto);
        QFETCH(bool, maximalizovane);
        const WindowPlacement okno{misto, maximalizovane};
        QCOMPARE(readPlacement(placementText(okno)), std::optional<WindowPlacement>(okno));
        for (const char* spatne :
             {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "1,2,0,4", "1,2,3,4,max,x", "1,2,99999999,4"})
            QCOMPARE(readPlacement(QString::fromLatin1(spatne)), std::nullopt);
    }

    // --- Closing -----------------------------------------------------------------

    void closingAsksOnlyWhenPhotosWait_data() {
        QTest::addColumn<int>("fotek");
        QTest::addColumn<QString>("krok");
        QTest::addColumn<int>("odpoved"); // -1 = no question expected
        QTest::addColumn<bool>("zavre");
        // No question comes with an empty list or on the done step, whatever the count. On the
        // other steps one warning is shown, and its answer decides.
        QTest::newRow("empty list") << 0 << "KrokVyberFotek" << -1 << true;
        QTest::newRow("done step") << 3 << "KrokHotovo" << -1 << true;
        QTest::newRow("choose, yes") << 1 << "KrokVyberFotek" << int(MessageAnswer::Yes) << true;
        QTest::newRow("choose, no") << 1 << "KrokVyberFotek" << int(MessageAnswer::No) << false;
        QTest::newRow("describe, no") << 2 << "KrokPopsaniFotek" << int(MessageAnswer::No) << false;
        QTest::newRow("upload, yes") << 2 << "KrokUploadFotek" << int(MessageAnswer::Yes) << true;
    }
    // The answer is queued before close(), so the scripted message seam has it ready when the
    // question comes. close() returns whether the close was accepted.
    void closingAsksOnlyWhenPhotosWait() {
        QFETCH(int, fotek);
        QFETCH(QString, krok);
        QFETCH(int, odpoved);
        QFETCH(bool, zavre);
        WindowFixture f;
        for (int i = 0; i < fotek; ++i)
            f.pridejPolozku();
        f.okno.show();
        f.okno.ZobrazKrok(f.okno.findChild<QWidget*>(krok));
        if (odpoved >= 0)
            f.seams.messages.answers.enqueue(MessageAnswer(odpoved));

        QCOMPARE(f.okno.close(), zavre);

        if (odpoved < 0) {
            QVERIFY(f.seams.messages.shown.isEmpty());
            return;
        }
        // Exactly one message is expected, and its text, caption, icon and buttons are all
        // checked.
        QCOMPARE(f.seams.messages.shown.size(), 1);
        const platform::Message& otazka = f.seams.messages.shown.first();
        QCOMPARE(otazka.text, QStringLiteral("Nejméně jedna fotka je připravena k odeslání na "
                                             "Snimora.\nSkutečně si přejete opustit aplikaci?"));
        QCOMPARE(otazka.caption, QStringLiteral("Upozornění"));
        QCOMPARE(otazka.icon, platform::MessageIcon::Warning);
        QCOMPARE(otazka.buttons, platform::MessageButtons::YesNo);
    }

    // --- Start-up -------------------------------------------------------------------

    void theStartUpSequenceRunsOnce() {
        // Calling FormActivate directly on a fresh window runs the start-up, which ends in
        // Pripraveno.
        WindowFixture f;
        f.okno.FormActivate();
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);

        // A later activation while busy finds Tag 1 and leaves it so.
        f.okno.UzamkniOvladani();
        // A second activation does not run the start-up again.
        f.okno.FormActivate();
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Zaneprazdneno);
    }

    // Here activation comes from the window system instead of a direct call. QTRY_COMPARE keeps
    // polling because the start-up runs from the event loop after activation.
    void theFirstRealActivationRunsTheStartUp() {
        WindowFixture f;
        f.okno.show();
        f.okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.okno));
        QTRY_COMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(ui(f.okno).VyberFotekTlacitkoPridat->isEnabled());
    }
};

// QTEST_MAIN provides main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"

using testing_support::ui;
