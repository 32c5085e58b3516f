/*
 * Drives the main window's photo-describing step against fake HTTP clients: loading the album and
 * category lists, moving to and from the photo choice step, the new-album dialog's layout, focus
 * rules and checks, and creating an album. Each test builds a Popis fixture, which shows the
 * window, sets a session id and nickname and switches to the describe step. It then queues canned
 * answers on the fake client for each service request and, for dialogs, a scripted answer that the
 * window's dialog seam plays when it opens one. Assertions read the fakes' logs and request lists,
 * the messages the seam recorded and the window's widgets.
 */
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/window_controls.h"

#include "app/dialogs/novealbum.h"
#include "app/widgets/click_label.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;

namespace {

using testing_support::ui;

// The first entry of the category box; it does not come from the service and reads as category id
// 0.
const QString kZadnaKategorie = QStringLiteral("-- žádná kategorie --");
// Exact message texts shown when a list or a new album cannot be had from the service; tests
// compare them word for word.
const QString kChybaAlb =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro získání informace o albech.");
const QString kChybaNovehoAlba =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro vytvoření nového alba.");

// Gathers every item text of a combo box in order, so a whole box can be compared with one
// QCOMPARE.
QStringList polozky(const QComboBox* box) {
    QStringList texty;
    for (int i = 0; i < box->count(); ++i)
        texty.append(box->itemText(i));
    return texty;
}

// The main window, ready, logged in as jirka, on the describe step.
struct Popis : WindowFixture {
    // FormActivate runs as at a real start; the session id and nickname are then set directly so
    // no login is needed, and the nickname later shows up in the album list request as nick=jirka.
    Popis() {
        okno.show();
        okno.FormActivate();
        testing_support::stav(okno).Sessid = QStringLiteral("0123abcd");
        testing_support::stav(okno).Prezdivka = QStringLiteral("jirka");
        okno.ZobrazKrok(ui(okno).KrokPopsaniFotek);
    }
    // Each accessor picks the fake client the window uses for one service request, by its member
    // in ServiceClients.
    FakeHttpClient& alba() { return klient(&ServiceClients::HTTPalba); }
    FakeHttpClient& kategorie() { return klient(&ServiceClients::HTTPkategorie); }
    FakeHttpClient& noveAlbum() { return klient(&ServiceClients::HTTPnovealbum); }
    FakeHttpClient& test() { return klient(&ServiceClients::HTTPtest); }
    TNoveAlbumForm& dialog() { return testing_support::dialogOf<TNoveAlbumForm>(okno); }

    // The next showing of the dialog: as a person sees it (its FormShow runs), then `akce`;
    // a dialog that is still open afterwards is closed without confirming.
    void vDialogu(std::function<void(TNoveAlbumForm&)> akce) {
        // The lambda is queued on the dialog seam, which hands it the dialog when the window next
        // opens one; the static_cast takes that dialog to be the new-album form, so the queue
        // order must match the order the window opens dialogs.
        seams.dialogs.answers.enqueue([akce](QDialog& dialog) {
            auto& d = static_cast<TNoveAlbumForm&>(dialog);
            d.show();
            akce(d);
            // Rejecting a dialog still open keeps a partial script from leaving a modal window
            // behind; the returned result is the outcome handed back through the seam.
            if (d.isVisible())
                d.reject();
            return d.result();
        });
    }
    FakeHttpClient& limit() { return klient(&ServiceClients::HTTPlimit); }
    // Back on the first step with `pocet` photos on the list.
    void naVyberFotek(int pocet) {
        // Calls pridejPolozku pocet times and unlocks the controls; a later Next click sees
        // PocetFotek equal to that count.
        okno.ZobrazKrok(ui(okno).KrokVyberFotek);
        for (int i = 0; i < pocet; ++i)
            pridejPolozku();
        okno.OdemkniOvladani();
    }
    // The new album makes sure of the session first: the service says it still works.
    void relacePlati() { test().answerWith({FakeAnswer::ok("init")}); }
};

} // namespace

class DescribeStepTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { zapomenHostyZProstredi(); }

    // --- The lists ------------------------------------------------------------------

    void listsFillTheBoxesWithTheirIdentifiers() {
        Popis f;
        // Each line is an id and a name separated by a tab, in Windows-1250 bytes; the box shows
        // the names decoded and keeps each id as the item's UserRole data.
        f.alba().answerWith({FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n")});
        f.kategorie().answerWith({FakeAnswer::ok("1\tP\xF8\xEDroda\n2\tLid\xE9\n")});
        f.okno.prostredi().setStatusText(QStringLiteral("text předtím"));
        f.okno.NactiAlba();
        f.okno.NactiKategorie();

        // Every load logs a "close" before its GET, and the album list is asked for with the
        // fixture's nickname.
        QCOMPARE(f.alba().log, QStringList({"close", "GET /export/alba.php?nick=jirka"}));
        QCOMPARE(f.kategorie().log, QStringList({"close", "GET /export/kategorie.php"}));
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekAlbum), QStringList({"Dovolená", "Rodina"}));
        QCOMPARE(ui(f.okno).PopsaniFotekAlbum->itemData(1, Qt::UserRole), QVariant(qint32(7)));
        // After loading, the first album is selected: id 12.
        QCOMPARE(f.okno.vybraneIdAlba(), std::optional<qint32>(12));
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekKategorie),
                 QStringList({kZadnaKategorie, "Příroda", "Lidé"}));
        // The no-category entry is selected first and reads as 0; index 2 gives Lidé's id from the
        // service line, 2.
        QCOMPARE(f.okno.vybraneIdKategorie(), 0);
        ui(f.okno).PopsaniFotekKategorie->setCurrentIndex(2);
        QCOMPARE(f.okno.vybraneIdKategorie(), 2);
        // A successful load leaves the status text as it was.
        QCOMPARE(ui(f.okno).Info->text(), QStringLiteral("text předtím"));
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(f.seams.messages.shown.isEmpty());
        // The reload label stays hidden when the list came.
        QVERIFY(ui(f.okno).PopsaniFotekAlbumLink->isHidden());
    }

    void failedListsShowTheirLabelsAndALinkClickReloads() {
        Popis f;
        // Two 500s for the albums: one NactiAlba call makes two requests, both failing. The
        // categories fail by a reset and then by no response.
        f.alba().answerWith({FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)});
        f.kategorie().answerWith({FakeAnswer::reset(), FakeAnswer::noResponse()});
        f.okno.NactiAlba();
        f.okno.NactiKategorie();
        // One message per list, the albums' first; the album box is empty and selects no id, while
        // the category box keeps its fixed entry.
        QCOMPARE(f.seams.messages.shown.size(), 2);
        QCOMPARE(f.seams.messages.shown[0].text, kChybaAlb);
        QCOMPARE(f.seams.messages.shown[0].caption, QStringLiteral("Chyba"));
        QCOMPARE(ui(f.okno).PopsaniFotekAlbum->count(), 0);
        QCOMPARE(f.okno.vybraneIdAlba(), std::nullopt);
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekKategorie), QStringList{kZadnaKategorie});
        QCOMPARE(f.okno.vybraneIdKategorie(), 0);
        QVERIFY(ui(f.okno).PopsaniFotekAlbumLink->isVisible());
        QVERIFY(ui(f.okno).PopsaniFotekKategorieLink->isVisible());

        // Busy: the label does nothing.
        testing_support::setReadiness(f.okno, THlavniForm::Pripravenost::Zaneprazdneno);
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumLink, Qt::LeftButton);
        QCOMPARE(f.alba().requests.size(), 2);

        testing_support::setReadiness(f.okno, THlavniForm::Pripravenost::Pripraveno);
        // Once ready, a click on the label reloads the list and, on success, hides the label
        // again; the categories behave the same.
        f.alba().answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumLink, Qt::LeftButton);
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekAlbum), QStringList{"Dovolená"});
        QVERIFY(ui(f.okno).PopsaniFotekAlbumLink->isHidden());

        f.kategorie().answerWith({FakeAnswer::ok("2\tLid\xE9\n")});
        QTest::mouseClick(ui(f.okno).PopsaniFotekKategorieLink, Qt::LeftButton);
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekKategorie), QStringList({kZadnaKategorie, "Lidé"}));
        QVERIFY(ui(f.okno).PopsaniFotekKategorieLink->isHidden());
    }

    // After an outage, a list that comes back empty (a user without albums)
    // came all the same: the label stops claiming a failure.
    void anEmptyListThatCameHidesTheReloadLabel() {
        Popis f;
        f.alba().answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});
        f.okno.NactiAlba();
        QVERIFY(ui(f.okno).PopsaniFotekAlbumLink->isVisible());

        // An answer with no body is an empty list and counts as success: a third request, the
        // label hides, the box stays empty and no second message appears.
        f.alba().answerWith({FakeAnswer::ok()});
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumLink, Qt::LeftButton);

        QCOMPARE(f.alba().requests.size(), 3);
        QVERIFY(ui(f.okno).PopsaniFotekAlbumLink->isHidden());
        QCOMPARE(ui(f.okno).PopsaniFotekAlbum->count(), 0);
        QCOMPARE(f.seams.messages.shown.size(), 1); // the outage's only
    }

    void backKeepsAlbumCategoryAndKeywords() {
        Popis f;
        f.alba().answerWith({FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n")});
        f.okno.NactiAlba();
        ui(f.okno).PopsaniFotekAlbum->setCurrentIndex(1);
        ui(f.okno).PopsaniFotekTagy->setText(QStringLiteral("auto, krajina"));
        // The window must be active so that Escape in the keywords edit reaches the step's cancel
        // button, which goes back to the photo choice.
        QVERIFY(QTest::qWaitForWindowActive(&f.okno));
        ui(f.okno).PopsaniFotekTagy->setFocus();
        QTest::keyClick(ui(f.okno).PopsaniFotekTagy, Qt::Key_Escape); // the step's cancel button
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QVERIFY(ui(f.okno).KrokPopsaniFotek->isHidden());
        // Going back keeps the chosen album, the second one with id 7, and the typed keywords.
        QCOMPARE(f.okno.vybraneIdAlba(), std::optional<qint32>(7));
        QCOMPARE(ui(f.okno).PopsaniFotekTagy->text(), QStringLiteral("auto, krajina"));
    }

    void closingEmptiesBothBoxes() {
        Popis f;
        f.alba().answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
        f.kategorie().answerWith({FakeAnswer::ok("2\tLid\xE9\n")});
        f.okno.NactiAlba();
        f.okno.NactiKategorie();
        // FormDestroy empties both boxes, the fixed no-category entry too, and the category id
        // then reads 0.
        f.okno.FormDestroy();
        QCOMPARE(ui(f.okno).PopsaniFotekAlbum->count(), 0);
        QCOMPARE(ui(f.okno).PopsaniFotekKategorie->count(), 0);
        QCOMPARE(f.okno.vybraneIdKategorie(), 0);
    }

    // --- "Pokračovat >" leads here -------------------------------------------------

    void continueFillsBothListsAndShowsTheStep() {
        Popis f;
        f.naVyberFotek(2);
        // One answer for each request the Next click makes: the limit request and both lists, each
        // list asked for once.
        f.limit().answerWith({FakeAnswer::ok("1 10")});
        f.alba().answerWith({FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n")});
        f.kategorie().answerWith({FakeAnswer::ok("1\tP\xF8\xEDroda\n")});
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoNext, Qt::LeftButton);

        QVERIFY(ui(f.okno).KrokPopsaniFotek->isVisible());
        QVERIFY(ui(f.okno).KrokVyberFotek->isHidden());
        // PocetFotek counts the two photos naVyberFotek put on the list.
        QCOMPARE(f.okno.stav().PocetFotek, 2);
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekAlbum), QStringList({"Dovolená", "Rodina"}));
        QCOMPARE(polozky(ui(f.okno).PopsaniFotekKategorie),
                 QStringList({kZadnaKategorie, "Příroda"}));
        QCOMPARE(f.alba().requests.size(), 1);
        QCOMPARE(f.kategorie().requests.size(), 1);
        QVERIFY(f.seams.messages.shown.isEmpty());
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    void continueWithFailedListsStillShowsTheStep() {
        Popis f;
        f.naVyberFotek(1);
        f.limit().answerWith({FakeAnswer::ok("1 10")});
        f.alba().answerWith({FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)});
        f.kategorie().answerWith({FakeAnswer::ok("1\tP\xF8\xEDroda\n")});
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoNext, Qt::LeftButton);

        // A failed album list shows its message and reload label, yet the step still opens and the
        // categories load: the fixed entry and Příroda.
        QVERIFY(ui(f.okno).KrokPopsaniFotek->isVisible());
        QCOMPARE(f.seams.messages.texts(), QStringList{kChybaAlb});
        QVERIFY(ui(f.okno).PopsaniFotekAlbumLink->isVisible());
        QCOMPARE(ui(f.okno).PopsaniFotekKategorie->count(), 2);
    }

    void endingTheProgramWhileTheAlbumsLoadGoesNoFurther() {
        Popis f;
        f.naVyberFotek(1);
        f.limit().answerWith({FakeAnswer::ok("1 10")});
        f.alba().answerWith({FakeAnswer::withStatus(500)});
        // onSend runs as the first album request goes out and asks to quit; after that no second
        // album attempt, no category load, no message, and the describe step is not shown.
        f.alba().onSend = [&f](const platform::HttpRequest&) { f.seams.application.requestQuit(); };
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.alba().requests.size(), 1); // no second attempt
        QVERIFY(f.kategorie().log.isEmpty());
        QVERIFY(f.seams.messages.shown.isEmpty());
        QVERIFY(ui(f.okno).KrokPopsaniFotek->isHidden());
    }

    // --- The dialog ---------------------------------------------------------------

    void dialogDesign() {
        Popis f;
        TNoveAlbumForm& d = f.dialog();
        // Fixed pixel sizes and positions; the password edit is checked in dialog coordinates
        // through mapTo because it sits inside the Prava group box.
        QCOMPARE(d.size(), QSize(394, 297));
        QCOMPARE(ui(d).Nazev->geometry(), QRect(8, 24, 377, 21));
        QCOMPARE(ui(d).Popis->geometry(), QRect(8, 72, 377, 65));
        QCOMPARE(ui(d).Prava->geometry(), QRect(8, 152, 377, 97));
        QCOMPARE(ui(d).Prava->title(), QStringLiteral("Kdo může prohlížet toto album?"));
        QCOMPARE(ui(d).Prava1Heslo->mapTo(&d, QPoint(0, 0)), QPoint(192, 196));
        QCOMPARE(ui(d).Prava1Heslo->echoMode(), QLineEdit::Password);
        QCOMPARE(ui(d).PravaVolby[0]->text(), QStringLiteral("Všichni (album je veřejné)"));
        QCOMPARE(ui(d).PravaVolby[1]->text(), QStringLiteral("Pouze já nebo člověk s heslem"));
        QCOMPARE(ui(d).PravaVolby[2]->text(), QStringLiteral("Pouze já a nikdo jiný"));
        QCOMPARE(ui(d).TlacitkoOK->geometry(), QRect(312, 264, 75, 25));
        QCOMPARE(ui(d).TlacitkoOK->text(), QStringLiteral("Vytvořit"));
        QVERIFY(ui(d).TlacitkoOK->isDefault());
        QCOMPARE(ui(d).TlacitkoCancel->geometry(), QRect(224, 264, 75, 25));
        QCOMPARE(ui(d).TlacitkoCancel->text(), QStringLiteral("Zrušit"));
        // pravaHodnota is empty before any accept.
        QVERIFY(d.pravaHodnota().isEmpty());
        // The password edit sits inside the group and does not cover a choice.
        for (QRadioButton* volba : ui(d).PravaVolby)
            QVERIFY(!volba->geometry().intersects(ui(d).Prava1Heslo->geometry()));
    }

    void showingStartsEmptyAndTheNameEnablesCreating() {
        Popis f;
        TNoveAlbumForm& d = f.dialog();
        // The first showing is filled in and hidden; showing again must clear every field, reset
        // the access choice to 0, disable Vytvořit and focus the name.
        d.show();
        ui(d).Nazev->setText(QStringLiteral("staré"));
        ui(d).Popis->setPlainText(QStringLiteral("starý popis"));
        ui(d).Prava1Heslo->setText(QStringLiteral("x"));
        d.nastavPravaIndex(2);
        d.hide();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(ui(d).Nazev->text().isEmpty());
        QVERIFY(ui(d).Popis->toPlainText().isEmpty());
        QVERIFY(ui(d).Prava1Heslo->text().isEmpty());
        QCOMPARE(d.PravaIndex(), 0);
        QVERIFY(!ui(d).TlacitkoOK->isEnabled());
        QVERIFY(ui(d).Nazev->hasFocus());

        // Vytvořit follows the name: one typed letter enables it, deleting it disables it again.
        QTest::keyClicks(ui(d).Nazev, QStringLiteral("L"));
        QVERIFY(ui(d).TlacitkoOK->isEnabled());
        QTest::keyClick(ui(d).Nazev, Qt::Key_Backspace);
        QVERIFY(!ui(d).TlacitkoOK->isEnabled());
        // Typing 45 letters leaves 40, so the name is held to 40 characters.
        QTest::keyClicks(ui(d).Nazev, QString(45, QLatin1Char('n')));
        QCOMPARE(ui(d).Nazev->text().size(), 40);
        d.reject();
    }

    void thePasswordEditAndTheSecondChoiceGoTogether() {
        Popis f;
        TNoveAlbumForm& d = f.dialog();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));

        // Tab passes the password edit by while its choice is not made (entering
        // it would make the choice) ...
        QList<QWidget*> poradi;
        // Six Tab presses record each widget that had the focus; the first access choice is among
        // them, the password edit is not, and the choice stays 0.
        for (int i = 0; i < 6; ++i) {
            poradi.append(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(!poradi.contains(ui(d).Prava1Heslo));
        QVERIFY(poradi.contains(ui(d).PravaVolby[0]));
        QCOMPARE(d.PravaIndex(), 0);

        // ... and reaches it right after the choice once it is made.
        ui(d).PravaVolby[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ui(d).PravaVolby[1], Qt::Key_Space);
        QCOMPARE(d.PravaIndex(), 1);
        ui(d).PravaVolby[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ui(d).PravaVolby[1], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ui(d).Prava1Heslo);
        QTest::keyClick(ui(d).Prava1Heslo, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != ui(d).Prava1Heslo);
        QCOMPARE(d.PravaIndex(), 1);
        // Back to choice 0, so the click below must select the second choice by itself.
        d.nastavPravaIndex(0);

        // Clicking into it selects the second choice.
        QTest::mouseClick(ui(d).Prava1Heslo, Qt::LeftButton);
        QCOMPARE(d.PravaIndex(), 1);
        QVERIFY(ui(d).Prava1Heslo->hasFocus());

        // Choosing the second choice puts the focus into it.
        const QPoint naKrouzku(8, 10);
        // The third choice leaves the focus outside the password edit; the second moves it in.
        QTest::mouseClick(ui(d).PravaVolby[2], Qt::LeftButton, {}, naKrouzku);
        QCOMPARE(d.PravaIndex(), 2);
        QVERIFY(!ui(d).Prava1Heslo->hasFocus());
        QTest::mouseClick(ui(d).PravaVolby[1], Qt::LeftButton, {}, naKrouzku);
        QCOMPARE(d.PravaIndex(), 1);
        QVERIFY(ui(d).Prava1Heslo->hasFocus());
        d.reject();
    }

    // Each row fills the dialog and accepts it: zprava is the expected error message, empty when
    // the dialog closes, pole the objectName of the field that then has the focus, and hodnota
    // what pravaHodnota returns.
    void closeChecks_data() {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("popis");
        QTest::addColumn<int>("volba");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<QString>("zprava");
        QTest::addColumn<QString>("pole"); // where the focus goes with the message
        QTest::addColumn<QString>("hodnota");
        const QString nelze = QStringLiteral(
            " obsahuje znaky, které službě Snimora nelze poslat. Zadejte ho bez nich.");
        // Choice 0 gives "1", choice 2 gives "0", and choice 1 gives "8" followed by &pass= and
        // the form-encoded password, spaces as + and & as %26.
        QTest::newRow("public") << "Léto"
                                << "Žluťoučký kůň" << 0 << "x"
                                << ""
                                << ""
                                << "1";
        QTest::newRow("password") << "Léto"
                                  << "" << 1 << "tajné & co"
                                  << ""
                                  << ""
                                  << "8&pass=tajn%E9+%26+co";
        QTest::newRow("only me") << "Léto"
                                 << "" << 2 << ""
                                 << ""
                                 << ""
                                 << "0";
        QTest::newRow("no name") << ""
                                 << "" << 0 << ""
                                 << "Musíte zadat název nově vytvářeného alba."
                                 << "Nazev"
                                 << "";
        QTest::newRow("no password") << "Léto"
                                     << "" << 1 << ""
                                     << "Musíte zadat heslo pro přístup k albu."
                                     << "Prava1Heslo"
                                     << "";
        // Characters Windows-1250 lacks would go out as "?".
        QTest::newRow("a name outside Windows-1250") << "Sníh ☃"
                                                     << "" << 0 << ""
                                                     << "Název alba" + nelze << "Nazev"
                                                     << "";
        QTest::newRow("a description outside Windows-1250") << "Sníh"
                                                            << "první řádek\nsněhulák ☃" << 0 << ""
                                                            << "Popisek alba" + nelze << "Popis"
                                                            << "";
        QTest::newRow("a password outside Windows-1250") << "Sníh"
                                                         << "" << 1 << "пароль"
                                                         << "Heslo" + nelze << "Prava1Heslo"
                                                         << "";
        QTest::newRow("an emoji in the password") << "Sníh"
                                                  << "" << 1 << "tajne\U0001F600"
                                                  << "Heslo" + nelze << "Prava1Heslo"
                                                  << "";
        // The password is checked only when choice 1 asks for one: with choice 2 a Cyrillic
        // password passes and stays out of the value.
        QTest::newRow("a password outside, but no password asked for") << "Sníh"
                                                                       << "" << 2 << "пароль"
                                                                       << ""
                                                                       << ""
                                                                       << "0";
    }
    void closeChecks() {
        QFETCH(QString, nazev);
        QFETCH(QString, popis);
        QFETCH(int, volba);
        QFETCH(QString, heslo);
        QFETCH(QString, zprava);
        QFETCH(QString, pole);
        QFETCH(QString, hodnota);
        Popis f;
        TNoveAlbumForm& d = f.dialog();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        ui(d).Nazev->setText(nazev);
        ui(d).Popis->setPlainText(popis);
        d.nastavPravaIndex(volba);
        ui(d).Prava1Heslo->setText(heslo);
        d.accept(); // "Vytvořit", also when the button would be disabled

        QCOMPARE(f.seams.messages.texts(), zprava.isEmpty() ? QStringList{} : QStringList{zprava});
        // A failed check leaves the dialog open; a passing one closes it.
        QCOMPARE(d.isVisible(), !zprava.isEmpty());
        // On failure pravaHodnota stays empty, as every failing row expects.
        QCOMPARE(d.pravaHodnota(), hodnota);
        if (!zprava.isEmpty()) {
            QCOMPARE(f.seams.messages.shown[0].caption, QStringLiteral("Chyba"));
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), pole);
            // What the user typed stays for mending.
            QCOMPARE(ui(d).Nazev->text(), nazev);
            QCOMPARE(ui(d).Popis->toPlainText(), popis);
            QCOMPARE(ui(d).Prava1Heslo->text(), heslo);
            // Escape is never held up.
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
    }

    void theDescriptionKeepsToItsLimit() {
        Popis f;
        TNoveAlbumForm& d = f.dialog();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        ui(d).Popis->setFocus();
        // 248 letters and a line break reach the 250 limit because the break counts two, so the b
        // that follows is refused.
        QTest::keyClicks(ui(d).Popis, QString(248, QLatin1Char('a')));
        QTest::keyClick(ui(d).Popis, Qt::Key_Return); // a line break counts two
        QCOMPARE(ui(d).Popis->toPlainText(), QString(248, QLatin1Char('a')) + "\n");
        QTest::keyClicks(ui(d).Popis, QStringLiteral("b"));
        QCOMPARE(ui(d).Popis->toPlainText(), QString(248, QLatin1Char('a')) + "\n");

        // A paste in the middle keeps what fits of it, the rest stays as it was.
        ui(d).Popis->setPlainText(QString(240, QLatin1Char('a')));
        QTextCursor kurzor = ui(d).Popis->textCursor();
        kurzor.setPosition(100);
        ui(d).Popis->setTextCursor(kurzor);
        ui(d).Popis->insertPlainText(QStringLiteral("0123456789ABCDEF"));
        QCOMPARE(ui(d).Popis->toPlainText(),
                 QString(100, QLatin1Char('a')) + "0123456789" + QString(140, QLatin1Char('a')));
        QCOMPARE(ui(d).Popis->textCursor().position(), 110);

        // Text set from the outside gets its end cut.
        ui(d).Popis->setPlainText(QString(300, QLatin1Char('z')));
        QCOMPARE(ui(d).Popis->toPlainText(), QString(250, QLatin1Char('z')));
        d.reject();
    }

    // --- Creating an album ----------------------------------------------------------

    void cancelSendsNothingAndKeepsTheSelection() {
        Popis f;
        f.alba().answerWith({FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n")});
        f.okno.NactiAlba();
        ui(f.okno).PopsaniFotekAlbum->setCurrentIndex(1);
        // A typed name and Zrušit send no new-album request and no list reload, and album 7 chosen
        // before stays selected.
        f.vDialogu([](TNoveAlbumForm& d) {
            QTest::keyClicks(ui(d).Nazev, QStringLiteral("Hory"));
            QTest::mouseClick(ui(d).TlacitkoCancel, Qt::LeftButton);
        });
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);
        QVERIFY(!f.dialog().isVisible());
        QVERIFY(f.noveAlbum().log.isEmpty());
        QCOMPARE(f.alba().requests.size(), 1);
        QCOMPARE(f.okno.vybraneIdAlba(), std::optional<qint32>(7));
    }

    void endingTheProgramDuringTheRequestStartsNothingMore() {
        Popis f;
        // The session check succeeds, then quitting is asked for as the album request goes out;
        // its 500 then brings no message and no list reload.
        f.relacePlati();
        f.noveAlbum().answerWith({FakeAnswer::withStatus(500)});
        f.noveAlbum().onSend = [&f](const platform::HttpRequest&) {
            f.seams.application.requestQuit();
        };
        f.vDialogu([](TNoveAlbumForm& d) {
            QTest::keyClicks(ui(d).Nazev, QStringLiteral("Hory"));
            QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        });
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);
        QCOMPARE(f.noveAlbum().requests.size(), 1);
        QVERIFY(f.seams.messages.shown.isEmpty());
        QVERIFY(f.alba().requests.isEmpty());
    }

    void withoutASessionTheNewAlbumLogsInFirst() {
        Popis f;
        // With no session id, confirming the dialog leads to the login dialog, queued second; the
        // login's redirect brings the new session, and the album is posted under /n0v4/, the path
        // in that redirect.
        testing_support::stav(f.okno).Sessid.clear();
        f.vDialogu([](TNoveAlbumForm& d) {
            QTest::keyClicks(ui(d).Nazev, QStringLiteral("Hory"));
            QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        });
        f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("jirka", "heslo"));
        f.klient(&ServiceClients::HTTPlogin)
            .answerWith({FakeAnswer::redirect("http://login.snimora.cz/n0v4/unewest.php")});
        f.limit().answerWith({FakeAnswer::ok("1 10")});
        f.noveAlbum().answerWith({FakeAnswer::redirect("http://x/n0v4/photos.php")});
        // The reloaded list holds the new album, which is then selected: id 30.
        f.alba().answerWith({FakeAnswer::ok("30\tHory\n")});
        const int dialogyPredtim = f.seams.dialogs.calls; // the start-up's login
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);

        // Two dialogs on this click: the new-album form and the login.
        QCOMPARE(f.seams.dialogs.calls - dialogyPredtim, 2);
        QCOMPARE(f.noveAlbum().log, QStringList({"close", "POST /n0v4/ealbum.php"}));
        QCOMPARE(f.okno.vybraneIdAlba(), std::optional<qint32>(30));
        QVERIFY(f.seams.messages.shown.isEmpty());
    }

    void endingTheProgramDuringTheLoginSendsNoAlbum() {
        Popis f;
        testing_support::stav(f.okno).Sessid.clear();
        f.vDialogu([](TNoveAlbumForm& d) {
            QTest::keyClicks(ui(d).Nazev, QStringLiteral("Hory"));
            QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        });
        f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("jirka", "heslo"));
        auto& login = f.klient(&ServiceClients::HTTPlogin);
        // Quitting is asked for as the login request goes out; its 500 then leads to no album
        // post, no list load and no message.
        login.answerWith({FakeAnswer::withStatus(500)});
        login.onSend = [&f](const platform::HttpRequest&) { f.seams.application.requestQuit(); };
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);

        QCOMPARE(login.requests.size(), 1);
        QVERIFY(f.noveAlbum().log.isEmpty());
        QVERIFY(f.alba().log.isEmpty());
        QVERIFY(f.seams.messages.shown.isEmpty());
    }

    // With the service down one click gives one message: the first request
    // that cannot reach it ends the action.
    void theServiceDownGivesOneMessage_data() {
        QTest::addColumn<bool>("relaceZustava"); // the check's silence keeps the session
        QTest::addColumn<QStringList>("zpravy");
        QTest::addColumn<int>("alb");
        // Without the session kept, the silent check leads to the login, which fails too: only the
        // login message, no album request. With it kept, the album request goes once and its
        // failure gives the new-album message.
        QTest::newRow("the login cannot reach it")
            << false
            << QStringList{QStringLiteral(
                   "Nepodařilo se navázat spojení se serverem pro přihlášení.")}
            << 0;
        QTest::newRow("the album cannot reach it") << true << QStringList{kChybaNovehoAlba} << 1;
    }
    void theServiceDownGivesOneMessage() {
        QFETCH(bool, relaceZustava);
        QFETCH(QStringList, zpravy);
        QFETCH(int, alb);
        Popis f;
        if (relaceZustava)
            f.test().setLastStatus(200); // the session worked a moment ago
        // The session check gets no response in both rows; only the earlier 200 decides whether
        // the session is kept.
        f.test().answerWith({FakeAnswer::noResponse()});
        f.vDialogu([](TNoveAlbumForm& d) {
            QTest::keyClicks(ui(d).Nazev, QStringLiteral("Hory"));
            QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        });
        f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("jirka", "heslo"));
        f.klient(&ServiceClients::HTTPlogin)
            .answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});
        f.noveAlbum().answerWith({FakeAnswer::noResponse()});

        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), zpravy);
        QCOMPARE(f.noveAlbum().requests.size(), alb);
        QVERIFY(f.alba().log.isEmpty()); // no reload that would fail again
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    void busyWindowOpensNoDialog() {
        Popis f;
        // While busy, the add-album button opens no dialog, the seam's call count stays the same,
        // and nothing is sent.
        testing_support::setReadiness(f.okno, THlavniForm::Pripravenost::Zaneprazdneno);
        const int dialogyPredtim = f.seams.dialogs.calls;
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);
        QCOMPARE(f.seams.dialogs.calls, dialogyPredtim);
        QVERIFY(f.noveAlbum().log.isEmpty());
    }

    void createdAlbumIsSelectedByItsName_data() {
        QTest::addColumn<FakeAnswer>("odpoved");
        QTest::addColumn<QByteArray>("seznam");
        QTest::addColumn<QStringList>("zpravy");
        QTest::addColumn<int>("vybrane");
        // Every row starts from the same two albums; seznam is what the reload after creating
        // returns, and vybrane the album id then selected, -1 for none.
        const QByteArray s = "12\tDovolen\xE1\n7\tRodina\n";
        // A 302 or an empty 200 both count as created; the album is then found by name in the
        // reloaded list, here TOM & JERRY in other letter case, while a name the service changed
        // selects nothing.
        QTest::newRow("302") << FakeAnswer::redirect("http://x/0123abcd/photos.php?aid=30")
                             << s + "30\tTOM & JERRY\n"
                             << QStringList{} << 30;
        QTest::newRow("200, empty") << FakeAnswer::ok() << s + "30\tTom & Jerry\n"
                                    << QStringList{} << 30;
        QTest::newRow("name changed by the service")
            << FakeAnswer::redirect("http://x/") << s + "30\tTom a Jerry\n"
            << QStringList{} << -1;
        // A 500 gives the new-album message; the list is still reloaded, as two album requests in
        // every row show, and no album is selected afterwards.
        QTest::newRow("500") << FakeAnswer::withStatus(500) << s << QStringList{kChybaNovehoAlba}
                             << -1;
    }
    void createdAlbumIsSelectedByItsName() {
        QFETCH(FakeAnswer, odpoved);
        QFETCH(QByteArray, seznam);
        QFETCH(QStringList, zpravy);
        QFETCH(int, vybrane);
        Popis f;
        f.alba().answerWith(
            {FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n"), FakeAnswer::ok(seznam)});
        f.okno.NactiAlba();
        // Album 7 is selected before the dialog; no row keeps it afterwards.
        ui(f.okno).PopsaniFotekAlbum->setCurrentIndex(1);
        f.relacePlati();
        f.noveAlbum().answerWith({odpoved});
        f.vDialogu([](TNoveAlbumForm& d) {
            QTest::keyClicks(ui(d).Nazev, QStringLiteral("Tom & Jerry"));
            QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        });
        QTest::mouseClick(ui(f.okno).PopsaniFotekAlbumPridat, Qt::LeftButton);

        // The session is checked under its id in the path before the post; the body holds the
        // form-encoded name with & as %26, an empty comment, access_default=1 for the default
        // public choice, and the send-button field ending in CRLF.
        QCOMPARE(f.test().log, QStringList({"close", "GET /0123abcd/export/init.php"}));
        QCOMPARE(f.noveAlbum().log, QStringList({"close", "POST /0123abcd/ealbum.php"}));
        QCOMPARE(f.noveAlbum().requests[0].body,
                 QByteArray("name=Tom+%26+Jerry&comment=&access_default=1"
                            "&_Button_Send=Odeslat\r\n"));
        QCOMPARE(f.seams.messages.texts(), zpravy);
        QCOMPARE(f.alba().requests.size(), 2);
        QCOMPARE(f.okno.vybraneIdAlba(),
                 vybrane < 0 ? std::nullopt : std::optional<qint32>(vybrane));
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }
};

QTEST_MAIN(DescribeStepTest)
#include "tst_describe_step.moc"
