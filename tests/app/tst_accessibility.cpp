// The main window and its dialogs for a person without a mouse or with a
// screen reader: where the keyboard starts and goes, what Enter, Space and
// Escape press, and what the accessibility interface says of each control.
// The real keyboard road (XTest on Xvfb, the local service) is tst_keyboard.
#include "app/dialogs/novealbum.h"
#include "app/widgets/click_label.h"
#include "tests/support/main_window_access.h"
#include "tests/support/window_controls.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testing_support::ui;

// Null when Qt has no accessibility interface for the object; callers that dereference the result
// rely on one existing.
QAccessibleInterface* pristupne(QObject* objekt) {
    return QAccessible::queryAccessibleInterface(objekt);
}

QString jmeno(QObject* objekt) {
    QAccessibleInterface* rozhrani = pristupne(objekt);
    return rozhrani ? rozhrani->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The controls Tab visits from `od` on, once round the window.
QStringList poradiTabulatoru(QWidget* okno, QWidget* od) {
    QStringList jmena;
    QWidget* w = od;
    // Walks nextInFocusChain from od until the chain comes back to it. Only widgets Tab can stop
    // on are kept: visible within okno, enabled, and with TabFocus in their policy. The cap of 50
    // ends the walk if the chain never closes on od; od itself is listed first when it qualifies.
    do {
        if (w->isVisibleTo(okno) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            jmena.append(w->objectName());
        w = w->nextInFocusChain();
    } while (w != od && jmena.size() < 50);
    return jmena;
}

// The window shown on a step, ready, with two photos of which one is selected.
struct Okno : WindowFixture {
    // krok is the step widget's object name, e.g. "KrokHotovo". The list gets its items and the
    // controls are unlocked before ZobrazKrok, so the step is entered with photos present and
    // controls enabled.
    explicit Okno(const char* krok) {
        okno.show();
        pridejPolozku();
        pridejPolozku();
        // A selected item gives Delete and Odebrat in hiddenStepsDoNothing something they could
        // remove, so the unchanged count of 2 there means something.
        ui(okno).VyberFotekSeznam->item(1)->setSelected(true);
        okno.OdemkniOvladani();
        okno.ZobrazKrok(okno.findChild<QWidget*>(QString::fromLatin1(krok)));
    }
};

} // namespace

// Each slot builds its own fixture. Each _data slot feeds rows to the slot of the same name
// without the suffix, which runs once per row.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the cleared variables hold for every fixture built
    // afterwards.
    void initTestCase() { zapomenHostyZProstredi(); }

    // --- The keyboard and the steps ------------------------------------------------

    void eachStepStartsOnItsFirstControlAndTabGoesAsTheEyeReads_data() {
        // The step widget's object name, the object name expected to hold the focus once the step
        // shows, and the Tab order walked from Hlavicka1.
        QTest::addColumn<QString>("krok");
        QTest::addColumn<QString>("prvni");
        QTest::addColumn<QStringList>("poradi");
        // Hlavicka1 leads every row because the walk starts at it. On this step the list sits
        // after the buttons in the chain, yet it takes the first focus.
        QTest::newRow("choose") << "KrokVyberFotek"
                                << "VyberFotekSeznam"
                                << QStringList{"Hlavicka1",
                                               "VyberFotekTlacitkoPridat",
                                               "VyberFotekTlacitkoOdebrat",
                                               "VyberFotekTlacitkoVlevo",
                                               "VyberFotekTlacitkoVpravo",
                                               "VyberFotekTlacitkoNastaveni",
                                               "VyberFotekSeznam",
                                               "VyberFotekTlacitkoNext"};
        QTest::newRow("describe") << "KrokPopsaniFotek"
                                  << "PopsaniFotekAlbum"
                                  << QStringList{"Hlavicka1",
                                                 "PopsaniFotekAlbum",
                                                 "PopsaniFotekAlbumPridat",
                                                 "PopsaniFotekTagy",
                                                 "PopsaniFotekKategorie",
                                                 "PopsaniFotekTlacitkoBack",
                                                 "PopsaniFotekTlacitkoNext"};
        // "Zrušit" is no tab stop: Escape stops the run, and a second Enter
        // meant for "Dokončit" never reaches it. The window holds the focus.
        QTest::newRow("upload") << "KrokUploadFotek"
                                << "HlavniForm" << QStringList{"Hlavicka1"};
        // The link HotovoTextyLink1 comes before the buttons in the chain, but the first focus
        // goes to HotovoTlacitkoProhlednout.
        QTest::newRow("done") << "KrokHotovo"
                              << "HotovoTlacitkoProhlednout"
                              << QStringList{"Hlavicka1", "HotovoTextyLink1",
                                             "HotovoTlacitkoProhlednout",
                                             "HotovoTlacitkoPoslatOdkaz", "HotovoTlacitkoZnovu"};
    }
    void eachStepStartsOnItsFirstControlAndTabGoesAsTheEyeReads() {
        QFETCH(QString, krok);
        QFETCH(QString, prvni);
        QFETCH(QStringList, poradi);
        Okno f(qPrintable(krok));
        // focusWidget is the window's focus child, so this holds without the window being active.
        QCOMPARE(f.okno.focusWidget()->objectName(), prvni);
        // Comparing whole lists checks both which controls are stops and their order; a control
        // added, dropped or moved fails here.
        QCOMPARE(poradiTabulatoru(&f.okno, ui(f.okno).Hlavicka1), poradi);
    }

    // The footer's links join the chain when they show; the red reload labels
    // of the describe step after the control they reload.
    void linksThatShowJoinTheChain() {
        Okno f("KrokPopsaniFotek");
        // Showing the figures puts LinkDatovyLimit at the end of the chain, after the step's own
        // controls.
        f.okno.oknoRelace().showDataLimitFigures(QStringLiteral("1 MB z 2 MB"), false);
        ui(f.okno).PopsaniFotekAlbumLink->show();
        ui(f.okno).PopsaniFotekKategorieLink->show();
        QCOMPARE(poradiTabulatoru(&f.okno, ui(f.okno).Hlavicka1),
                 (QStringList{"Hlavicka1", "PopsaniFotekAlbum", "PopsaniFotekAlbumPridat",
                              "PopsaniFotekAlbumLink", "PopsaniFotekTagy", "PopsaniFotekKategorie",
                              "PopsaniFotekKategorieLink", "PopsaniFotekTlacitkoBack",
                              "PopsaniFotekTlacitkoNext", "LinkDatovyLimit"}));
        QCOMPARE(ui(f.okno).InfoDatovyLimit->focusPolicy(), Qt::NoFocus); // figures, no link

        // With a reload link in place of the figures, InfoDatovyLimit itself becomes a Tab stop.
        f.okno.oknoRelace().showDataLimitReloadLink(QStringLiteral("Nepodařilo se"));
        QVERIFY(ui(f.okno).InfoDatovyLimit->focusPolicy() & Qt::TabFocus);
    }

    // A step that hides hands the keyboard on: nothing of it keeps the focus.
    void theFocusNeverStaysOnAHiddenStep() {
        Okno f("KrokPopsaniFotek");
        // The focus starts on a button of the describe step, so the switch has to move it off the
        // step that hides.
        ui(f.okno).PopsaniFotekTlacitkoNext->setFocus();
        f.okno.ZobrazKrok(ui(f.okno).KrokUploadFotek);
        // The upload step has no tab stop besides the header, so the window takes the focus.
        QCOMPARE(f.okno.focusWidget(), &f.okno);
        f.okno.ZobrazKrok(ui(f.okno).KrokHotovo);
        QCOMPARE(f.okno.focusWidget(), ui(f.okno).HotovoTlacitkoProhlednout);
        f.okno.ZobrazKrok(ui(f.okno).KrokVyberFotek);
        QCOMPARE(f.okno.focusWidget(), ui(f.okno).VyberFotekSeznam);

        // With the list empty and the window busy ("Přidat" grey), the window
        // itself holds the focus.
        while (f.okno.pocetFotek() > 0)
            f.okno.OdeberFotku(0);
        // The steps go through KrokHotovo and lock the window before returning. The choose step is
        // therefore entered with no items and its controls locked, leaving nothing to focus.
        f.okno.ZobrazKrok(ui(f.okno).KrokHotovo);
        f.okno.UzamkniOvladani();
        f.okno.ZobrazKrok(ui(f.okno).KrokVyberFotek);
        QCOMPARE(f.okno.focusWidget(), &f.okno);
        f.okno.OdemkniOvladani();
    }

    // A focused button that goes grey while the window is busy gets the
    // focus back afterwards; it does not wander on to the next link.
    void theBusyStateGivesTheFocusBack() {
        Okno f("KrokVyberFotek");
        // The figures make LinkDatovyLimit focusable, so the check below can catch the focus
        // moving onto it when the locked button gives it up.
        f.okno.oknoRelace().showDataLimitFigures(QStringLiteral("1 MB z 2 MB"), false);
        ui(f.okno).VyberFotekTlacitkoNastaveni->setFocus();
        f.okno.UzamkniOvladani();
        QVERIFY(f.okno.focusWidget() != ui(f.okno).LinkDatovyLimit);
        f.okno.OdemkniOvladani();
        // Passing requires the window to remember the focused button across UzamkniOvladani and
        // OdemkniOvladani and restore that exact one.
        QCOMPARE(f.okno.focusWidget(), ui(f.okno).VyberFotekTlacitkoNastaveni);
    }

    // Controls of a hidden step do nothing, whatever reaches them (here a
    // screen reader's press, which needs no focus).
    void hiddenStepsDoNothing() {
        Okno f("KrokVyberFotek");
        // A session id is set so that the lack of browser, dialog and message traffic below is not
        // just down to a missing session.
        testing_support::stav(f.okno).Sessid = QStringLiteral("abc");
        // QAbstractButton::click emits clicked without the button being visible, so each handler
        // runs and must ignore its hidden step by itself.
        for (QPushButton* tlacitko :
             {ui(f.okno).HotovoTlacitkoProhlednout, ui(f.okno).HotovoTlacitkoPoslatOdkaz,
              ui(f.okno).HotovoTlacitkoZnovu, ui(f.okno).PopsaniFotekTlacitkoNext,
              ui(f.okno).PopsaniFotekTlacitkoBack, ui(f.okno).PopsaniFotekAlbumPridat})
            tlacitko->click();
        ui(f.okno).HotovoTextyLink1->click();
        // Nothing opened, no dialog, still two photos, the choose step still shown and no message:
        // every press above did nothing.
        QVERIFY(f.seams.browser.opened.isEmpty());
        QCOMPARE(f.seams.dialogs.calls, 0);
        QCOMPARE(f.okno.pocetFotek(), 2);
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QVERIFY(f.seams.messages.shown.isEmpty());

        // Now the choose step is hidden, so Delete on its list and Odebrat must both leave the two
        // items, the selected one included.
        f.okno.ZobrazKrok(ui(f.okno).KrokPopsaniFotek);
        QTest::keyClick(ui(f.okno).VyberFotekSeznam, Qt::Key_Delete);
        ui(f.okno).VyberFotekTlacitkoOdebrat->click();
        QCOMPARE(f.okno.pocetFotek(), 2);
    }

    // --- Enter, Space and Escape -----------------------------------------------------

    void enterPressesAFocusedButton() {
        Okno f("KrokHotovo");
        QSignalSpy stisk(ui(f.okno).HotovoTlacitkoZnovu, &QPushButton::clicked);
        ui(f.okno).HotovoTlacitkoZnovu->setFocus();
        QTest::keyClick(ui(f.okno).HotovoTlacitkoZnovu, Qt::Key_Return);
        // Exactly one clicked is expected; a second from other Enter handling would fail the
        // count.
        QCOMPARE(stisk.size(), 1);
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible()); // "Nahrát další fotky" did its work
    }

    // Enter anywhere on the describe step is "Dokončit" (here it finds no
    // album and says so); Enter on the step's other buttons presses those.
    void enterOnTheDescribeStepPressesDokoncit_data() {
        QTest::addColumn<QString>("kde");
        QTest::newRow("keywords") << "PopsaniFotekTagy";
        QTest::newRow("album box") << "PopsaniFotekAlbum";
        QTest::newRow("category box") << "PopsaniFotekKategorie";
    }
    void enterOnTheDescribeStepPressesDokoncit() {
        QFETCH(QString, kde);
        Okno f("KrokPopsaniFotek");
        // Each row focuses a different field; Return must end in the same single message about the
        // missing album, whichever field had the focus.
        QWidget* pole = f.okno.findChild<QWidget*>(kde);
        pole->setFocus();
        QTest::keyClick(pole, Qt::Key_Return);
        QCOMPARE(
            f.seams.messages.texts(),
            QStringList{QStringLiteral("Fotky musí být vkládány do alba.\nZaložte si album.")});
        // Ties the Enter behaviour from the fields to PopsaniFotekTlacitkoNext being the default
        // button.
        QVERIFY(ui(f.okno).PopsaniFotekTlacitkoNext->isDefault());

        ui(f.okno).PopsaniFotekTlacitkoBack->setFocus();
        // Return on the focused back button presses it rather than the default: the choose step
        // shows and the message count stays 1.
        QTest::keyClick(ui(f.okno).PopsaniFotekTlacitkoBack, Qt::Key_Return);
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QCOMPARE(f.seams.messages.shown.size(), 1);
    }

    void escapePressesTheStepsCancelButton() {
        Okno f("KrokUploadFotek");
        // Zrušit takes no focus, yet Escape sent to the window must still press it.
        QCOMPARE(ui(f.okno).UploadFotekTlacitkoZrusit->focusPolicy(), Qt::NoFocus);
        QTest::keyClick(&f.okno, Qt::Key_Escape);
        QVERIFY(f.okno.stav().UploadZrusen);
        QVERIFY(ui(f.okno).UploadFotekInfoZrusit->isVisibleTo(ui(f.okno).KrokUploadFotek));

        // On the choose and done steps Escape presses nothing.
        f.okno.ZobrazKrok(ui(f.okno).KrokHotovo);
        // Escape on the done step must leave it shown.
        QTest::keyClick(&f.okno, Qt::Key_Escape);
        QVERIFY(ui(f.okno).KrokHotovo->isVisible());
    }

    // Each link takes the focus, shows it and answers Enter and Space; a
    // screen reader sees a link it can press.
    void linksAnswerTheKeyboardAndAScreenReader() {
        Okno f("KrokHotovo");
        ClickLabel* link = ui(f.okno).HotovoTextyLink1;
        QVERIFY(link->focusPolicy() & Qt::TabFocus);
        QSignalSpy kliknuto(link, &ClickLabel::clicked);
        // Return, keypad Enter and Space each count one click; the A key after them counts none,
        // hence 3.
        for (Qt::Key klavesa : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(link, klavesa);
        QTest::keyClick(link, Qt::Key_A);
        QCOMPARE(kliknuto.size(), 3);

        // The role, name and description checked here are what a screen reader announces for the
        // link.
        QAccessibleInterface* rozhrani = pristupne(link);
        QCOMPARE(rozhrani->role(), QAccessible::Link);
        QCOMPARE(rozhrani->text(QAccessible::Name), link->text());
        QCOMPARE(rozhrani->text(QAccessible::Description),
                 QStringLiteral("Otevře stránku se všema fotkama"));
        QVERIFY(rozhrani->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // The accessible press action must produce a fourth clicked signal, just as the keys do.
        rozhrani->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(kliknuto.size(), 4);

        QCOMPARE(jmeno(ui(f.okno).Hlavicka1), QStringLiteral("Snimora"));
        QCOMPARE(pristupne(ui(f.okno).Hlavicka1)->text(QAccessible::Description),
                 QStringLiteral("Otevře domovskou stránku Snimora"));
        QCOMPARE(jmeno(ui(f.okno).LinkDatovyLimit), QStringLiteral("Zvýšit limit?"));
        // The login dialog's InfoLink is held to the same rules: a name and a tab stop.
        QCOMPARE(jmeno(ui(testing_support::dialogOf<TPrihlaseniForm>(f.okno)).InfoLink),
                 QStringLiteral("registraci"));
        QVERIFY(ui(testing_support::dialogOf<TPrihlaseniForm>(f.okno)).InfoLink->focusPolicy() &
                Qt::TabFocus);
    }

    // Underlined letters, one per step, for Alt (tst_keyboard presses
    // them); the visible texts stay as they were.
    void mnemonicsOfEachStep() {
        Okno f("KrokVyberFotek");
        // Each button is paired with its visible text without the &. The two turn buttons share
        // "Otočit" but sit on one step, so their underlined letters must still differ.
        const QList<std::pair<QPushButton*, QString>> tlacitka{
            {ui(f.okno).VyberFotekTlacitkoPridat, "Přidat"},
            {ui(f.okno).VyberFotekTlacitkoOdebrat, "Odebrat"},
            {ui(f.okno).VyberFotekTlacitkoVlevo, "Otočit"},
            {ui(f.okno).VyberFotekTlacitkoVpravo, "Otočit"},
            {ui(f.okno).VyberFotekTlacitkoNastaveni, "Změnit účet"},
            {ui(f.okno).VyberFotekTlacitkoNext, "Pokračovat >"},
            {ui(f.okno).PopsaniFotekAlbumPridat, "Založit nové album"},
            {ui(f.okno).PopsaniFotekTlacitkoBack, "< Zpět"},
            {ui(f.okno).PopsaniFotekTlacitkoNext, "Dokončit"},
            {ui(f.okno).UploadFotekTlacitkoZrusit, "Zrušit"},
            {ui(f.okno).HotovoTlacitkoProhlednout, "Prohlédnout fotky"},
            {ui(f.okno).HotovoTlacitkoPoslatOdkaz, "Poslat odkaz přátelům"},
            {ui(f.okno).HotovoTlacitkoZnovu, "Nahrát další fotky"}};
        QMap<QWidget*, QSet<QChar>> klavesyKroku;
        for (const auto& [tlacitko, text] : tlacitka) {
            // Removing the & gives the text the user sees, so adding a mnemonic never changes the
            // wording.
            QCOMPARE(QString(tlacitko->text()).remove(QLatin1Char('&')), text);
            // QKeySequence::mnemonic gives Alt plus the letter after &, or nothing if there is
            // none; e.g. "&Save" gives Alt+S, whose string ends in S, lowered to s.
            const QKeySequence zkratka = QKeySequence::mnemonic(tlacitko->text());
            QVERIFY2(!zkratka.isEmpty(), qPrintable(text));
            const QChar pismeno = zkratka.toString().back().toLower();
            // Climbs to the window's direct child, which is the step, so the letters are grouped
            // per step.
            QWidget* krok = tlacitko->parentWidget();
            while (krok->parentWidget() != &f.okno)
                krok = krok->parentWidget();
            // klavesyKroku maps each step to the letters used so far; a repeat within one step
            // fails and names the button.
            QVERIFY2(!klavesyKroku[krok].contains(pismeno), qPrintable(text)); // one per step
            klavesyKroku[krok].insert(pismeno);
        }
        // The describe step's three labels add their letters to that step's set, so a label and a
        // button there may not share one. Each label needs a buddy for its letter to move the
        // focus to a field.
        for (QLabel* popisek :
             {ui(f.okno).PopsaniFotekAlbumPopisek, ui(f.okno).PopsaniFotekTagyPopisek1,
              ui(f.okno).PopsaniFotekKategoriePopisek}) {
            QVERIFY(popisek->buddy());
            const QChar pismeno =
                QKeySequence::mnemonic(popisek->text()).toString().back().toLower();
            QVERIFY2(!klavesyKroku[ui(f.okno).KrokPopsaniFotek].contains(pismeno),
                     qPrintable(popisek->text()));
            klavesyKroku[ui(f.okno).KrokPopsaniFotek].insert(pismeno);
        }
    }

    // --- What a screen reader says -------------------------------------------------

    void controlsHaveNamesThatSayWhatTheyAre_data() {
        // The columns are a control's object name and the accessible name a screen reader reads
        // for it.
        QTest::addColumn<QString>("ovladac");
        QTest::addColumn<QString>("nazev");
        QTest::newRow("turn left") << "VyberFotekTlacitkoVlevo"
                                   << "Otočit doleva";
        QTest::newRow("turn right") << "VyberFotekTlacitkoVpravo"
                                    << "Otočit doprava";
        QTest::newRow("album") << "PopsaniFotekAlbum"
                               << "Album";
        QTest::newRow("keywords") << "PopsaniFotekTagy"
                                  << "Klíčová slova";
        QTest::newRow("category") << "PopsaniFotekKategorie"
                                  << "Kategorie";
        // This bar belongs to the upload step but is looked up while the choose step shows;
        // findChild searches all descendants, hidden or not.
        QTest::newRow("photo bar") << "UploadFotekPrubehJedna"
                                   << "Průběh fotky";
        QTest::newRow("logo") << "Hlavicka1"
                              << "Snimora";
        QTest::newRow("add") << "VyberFotekTlacitkoPridat"
                             << "Přidat";
    }
    void controlsHaveNamesThatSayWhatTheyAre() {
        QFETCH(QString, ovladac);
        QFETCH(QString, nazev);
        Okno f("KrokVyberFotek");
        QWidget* w = f.okno.findChild<QWidget*>(ovladac);
        // Checked first, so a renamed control fails as missing rather than as a wrong name.
        QVERIFY(w);
        QCOMPARE(jmeno(w), nazev);
    }

    void thePopiskyNameTheirFields() {
        // A plain WindowFixture is enough, since buddies and names are checked without a step
        // being shown.
        WindowFixture f;
        QCOMPARE(ui(f.okno).PopsaniFotekAlbumPopisek->buddy(), ui(f.okno).PopsaniFotekAlbum);
        QCOMPARE(ui(f.okno).PopsaniFotekTagyPopisek1->buddy(), ui(f.okno).PopsaniFotekTagy);
        QCOMPARE(ui(f.okno).PopsaniFotekKategoriePopisek->buddy(),
                 ui(f.okno).PopsaniFotekKategorie);
        // The keywords field's description is the text of its second label, so a screen reader
        // gives that hint along with the name.
        QCOMPARE(pristupne(ui(f.okno).PopsaniFotekTagy)->text(QAccessible::Description),
                 ui(f.okno).PopsaniFotekTagyPopisek2->text());

        // The new-album dialog gets the same checks: buddies, Alt+N and Alt+P as the label
        // letters, and names for its fields, the album password among them.
        TNoveAlbumForm& d = testing_support::dialogOf<TNoveAlbumForm>(f.okno);
        QCOMPARE(ui(d).NazevPopisek->buddy(), ui(d).Nazev);
        QCOMPARE(ui(d).PopisPopisek->buddy(), ui(d).Popis);
        QCOMPARE(QKeySequence::mnemonic(ui(d).NazevPopisek->text()),
                 QKeySequence(Qt::ALT | Qt::Key_N));
        QCOMPARE(QKeySequence::mnemonic(ui(d).PopisPopisek->text()),
                 QKeySequence(Qt::ALT | Qt::Key_P));
        QCOMPARE(jmeno(ui(d).Nazev), QStringLiteral("Název alba"));
        QCOMPARE(jmeno(ui(d).Popis), QStringLiteral("Popisek alba"));
        QCOMPARE(jmeno(ui(d).Prava1Heslo), QStringLiteral("Heslo k albu"));
    }

    // Each thumbnail is its file and its size; a turn changes the size said.
    void eachThumbnailSaysItsFileAndSize() {
        WindowFixture f;
        QTemporaryDir slozka;
        // A file name with a non-ASCII letter checks that the name is spoken as the file system
        // gives it.
        const QString cesta = slozka.filePath(QStringLiteral("dovolená.png"));
        QImage(300, 200, QImage::Format_RGB32).save(cesta, "PNG");
        f.okno.PridejFotku(cesta);
        QAccessibleInterface* seznam = pristupne(ui(f.okno).VyberFotekSeznam);
        QVERIFY(seznam);
        QCOMPARE(seznam->text(QAccessible::Name), QStringLiteral("Fotky k odeslání"));
        QStringList jmena;
        // Every accessible child is searched for the name; on failure all names are shown joined
        // by |.
        for (int i = 0; i < seznam->childCount(); ++i)
            jmena.append(seznam->child(i)->text(QAccessible::Name));
        QVERIFY2(jmena.contains(QStringLiteral("dovolená.png, 300x200")),
                 qPrintable(jmena.join('|')));

        // After OtocFotku(0, 1) the name must follow the photo, 300x200 becoming 200x300, so the
        // size is read after the turn.
        f.okno.OtocFotku(0, 1);
        jmena.clear();
        for (int i = 0; i < seznam->childCount(); ++i)
            jmena.append(seznam->child(i)->text(QAccessible::Name));
        QVERIFY2(jmena.contains(QStringLiteral("dovolená.png, 200x300")),
                 qPrintable(jmena.join('|')));
    }

    // While a run goes on, the bars carry what the upload step and the
    // status line say, so a screen reader speaks it with the progress.
    void theBarsCarryTheRunsState() {
        Okno f("KrokUploadFotek");
        // The caption becomes the overall bar's name unchanged, while the status text is appended
        // to the per-photo bar's own name after a colon.
        ui(f.okno).UploadFotekPopisek->setText(QStringLiteral("Odesílám fotku : 2 z 5"));
        f.okno.prostredi().setStatusText(QStringLiteral("Zmenšuji fotku ..."));
        QCOMPARE(jmeno(ui(f.okno).UploadFotekPrubehJedna),
                 QStringLiteral("Průběh fotky: Zmenšuji fotku ..."));
        QCOMPARE(jmeno(ui(f.okno).UploadFotekPrubehCelkem),
                 QStringLiteral("Odesílám fotku : 2 z 5"));
        // An empty status drops the colon and suffix, leaving only the bar's own name.
        f.okno.prostredi().setStatusText(QString());
        QCOMPARE(jmeno(ui(f.okno).UploadFotekPrubehJedna), QStringLiteral("Průběh fotky"));
        // Zrušit clicked during the run replaces the overall bar's name with the notice that the
        // upload is being stopped.
        ui(f.okno).UploadFotekTlacitkoZrusit->click();
        QCOMPARE(jmeno(ui(f.okno).UploadFotekPrubehCelkem),
                 QStringLiteral("Probíhá přerušení nahrávání ..."));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of AccessibilityTest; the
// moc include supplies the class's meta-object.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
