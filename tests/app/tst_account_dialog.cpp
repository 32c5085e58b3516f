// The account dialog "Změnit účet" in the real windows, over scripted seams
// and fake HTTP clients: what it shows, and what each of its handlers does to
// the store, the list and the session.
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include "app/dialogs/nastaveni.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using platform::MessageAnswer;
using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;

namespace {

using testing_support::ui;

// This is the exact question asked when the last account is gone and the dialog is closing. It is
// compared character for character with the text shown, so any change to the wording must be made
// here too.
const QString kKonec = QStringLiteral(
    "Musíte definovat alespoň jeden účet nebo musíte aplikaci ukončit.\nPřejete si aplikaci "
    "ukončit?");

// The login answer is a redirect whose path carries the session. For example, relace("s4") leads
// the tests to expect Sessid "s4" and checks against "/s4/export/init.php".
FakeAnswer relace(const QByteArray& sessid) {
    return FakeAnswer::redirect("http://login.snimora.cz/" + sessid + "/unewest.php");
}

// This store initialiser writes nothing, so the fixture starts with an empty store and the dialog
// comes up with an empty list.
void bezUctu(platform::MemorySettingsStore&) {}

// "jirka" (no password), "eva" (password "evino") and "petr" (password
// "petrovo"); "vychozi" names eva.
void triUcty(platform::MemorySettingsStore& store) {
    // The nicks fill slots 0 to 2 in this order, and the last argument is the stored choice. The
    // tests read the count back under an empty name, the nicks under u0, u1 and u2, and the choice
    // as "1".
    testing_support::storeAccounts(
        store, {QStringLiteral("jirka"), QStringLiteral("eva"), QStringLiteral("petr")}, 1);
    // Passwords as an older version stored them: the program only reads this form.
    const QString k = AccountStore::kKey;
    store.writeText(k, QStringLiteral("p1"), QStringLiteral("6576696E6F"));     // evino
    store.writeText(k, QStringLiteral("p2"), QStringLiteral("706574726F766F")); // petrovo
}

// The texts are collected in list order, so a comparison checks the names and their order
// together.
QStringList polozky(const QComboBox* box) {
    QStringList texty;
    for (int i = 0; i < box->count(); ++i)
        texty.append(box->itemText(i));
    return texty;
}

} // namespace

class AccountDialogTest : public QObject {
    Q_OBJECT

    static FakeHttpClient& login(WindowFixture& f) { return f.klient(&ServiceClients::HTTPlogin); }
    static FakeHttpClient& test(WindowFixture& f) { return f.klient(&ServiceClients::HTTPtest); }
    static FakeHttpClient& limit(WindowFixture& f) { return f.klient(&ServiceClients::HTTPlimit); }

    // The user picks an entry of the list.
    static void vyber(TNastaveniForm& d, int index) {
        QComboBox* seznam = ui(d).NastaveniUzivateleVybrany;
        // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction.
        // So the signal is emitted here to reach the dialog's handler as a real pick would.
        seznam->setCurrentIndex(index);
        emit seznam->activated(index);
    }
    static QString hodnota(WindowFixture& f, const QString& jmeno) {
        // "-" stands for an absent key, which lets tests tell a missing slot such as "u3" from an
        // empty value.
        return testing_support::storedAccountText(f.nastaveni, jmeno, QStringLiteral("-"));
    }
    // Ready, with the account of that nick logged in under the session "abc".
    static void prihlasen(WindowFixture& f, const QString& nick) {
        f.okno.show();
        f.okno.OdemkniOvladani();
        // The session and nick are set directly, with no request. Any request that appears later
        // in the fake clients' logs therefore comes from the code under test.
        testing_support::stav(f.okno).Sessid = QStringLiteral("abc");
        testing_support::stav(f.okno).Prezdivka = nick;
    }
    // The next showing of the account dialog: the user's actions run in it.
    static void vUctech(WindowFixture& f, const std::function<void(TNastaveniForm&)>& akce) {
        // The queued answer shows the dialog so that isVisible checks mean something, then runs
        // the user's actions. The dialog's result() becomes the answer. Answers are used in queue
        // order, so this must be queued before any answer for a dialog opened from inside it.
        f.seams.dialogs.answers.enqueue([akce](QDialog& dialog) {
            auto& d = static_cast<TNastaveniForm&>(dialog);
            d.show();
            akce(d);
            return d.result();
        });
    }
    static void zmenitUcet(WindowFixture& f) {
        // The main window's settings button opens the account dialog, which takes the answer
        // queued by vUctech.
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoNastaveni, Qt::LeftButton);
    }

private slots:
    void initTestCase() { zapomenHostyZProstredi(); }

    void theDialogAsDesigned_data() {
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("misto");
        // Each row gives the object name, the visible text with the '&' marks removed, and the
        // designed geometry in dialog coordinates. The list row's empty text is never compared,
        // because only labels and buttons are checked.
        QTest::newRow("label") << "NastaveniUzivateleVybranyPopisek"
                               << "Vybrat účet na Snimora, kam se budou fotky nahrávat"
                               << QRect(16, 24, 269, 13);
        QTest::newRow("list") << "NastaveniUzivateleVybrany"
                              << "" << QRect(24, 40, 265, 21);
        QTest::newRow("add") << "NastaveniUzivatelePridat"
                             << "Přidat účet" << QRect(24, 80, 105, 25);
        QTest::newRow("remove") << "NastaveniUzivateleUbrat"
                                << "Odebrat účet" << QRect(184, 80, 99, 25);
        QTest::newRow("continue") << "NastaveniNext"
                                  << "Pokračovat >" << QRect(199, 136, 91, 25);
    }
    void theDialogAsDesigned() {
        QFETCH(QString, jmeno);
        QFETCH(QString, text);
        QFETCH(QRect, misto);
        // An empty store is enough, because only the designed look is checked, not the list
        // contents.
        WindowFixture f(bezUctu);
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        QCOMPARE(d.windowTitle(), QStringLiteral("Změnit účet"));
        QCOMPARE(d.size(), QSize(296, 169));
        auto* w = d.findChild<QWidget*>(jmeno);
        // A renamed widget fails here instead of crashing on the geometry read below.
        QVERIFY(w);
        QCOMPARE(w->geometry(), misto);
        // The visible text; an underlined letter (Alt) marks the label and
        // the two account buttons.
        if (auto* popisek = qobject_cast<QLabel*>(w))
            QCOMPARE(QString(popisek->text()).remove(QLatin1Char('&')), text);
        else if (auto* tlacitko = qobject_cast<QPushButton*>(w))
            QCOMPARE(QString(tlacitko->text()).remove(QLatin1Char('&')), text);
    }

    void underlinedLettersReachTheListAndTheButtons() {
        WindowFixture f;
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        // The label's buddy is the list, so Alt+V on the label's letter moves focus into the list.
        QCOMPARE(ui(d).NastaveniUzivateleVybranyPopisek->buddy(), ui(d).NastaveniUzivateleVybrany);
        QCOMPARE(QKeySequence::mnemonic(ui(d).NastaveniUzivateleVybranyPopisek->text()),
                 QKeySequence(Qt::ALT | Qt::Key_V));
        QCOMPARE(QKeySequence::mnemonic(ui(d).NastaveniUzivatelePridat->text()),
                 QKeySequence(Qt::ALT | Qt::Key_P));
        QCOMPARE(QKeySequence::mnemonic(ui(d).NastaveniUzivateleUbrat->text()),
                 QKeySequence(Qt::ALT | Qt::Key_O));
    }

    void anEmptyStoreLeavesOnlyAddingOpen() {
        WindowFixture f(bezUctu);
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        QCOMPARE(ui(d).NastaveniUzivateleVybrany->count(), 0);
        QVERIFY(!ui(d).NastaveniUzivateleVybrany->isEditable());
        QVERIFY(!ui(d).NastaveniUzivateleUbrat->isEnabled());
        // With no account, "Pokračovat >" stays disabled, even though it is the default button
        // that Enter presses.
        QVERIFY(!ui(d).NastaveniNext->isEnabled());
        QVERIFY(ui(d).NastaveniUzivatelePridat->isEnabled());
        QVERIFY(ui(d).NastaveniNext->isDefault());
        // -1 means no account is chosen.
        QCOMPARE(d.vybranyUcet(), -1);
        // Tab goes as the dialog reads: the list, its two buttons, "Pokračovat >".
        QCOMPARE(testing_support::tabChain(ui(d).NastaveniUzivateleVybrany, 4),
                 (QList<QWidget*>{ui(d).NastaveniUzivateleVybrany, ui(d).NastaveniUzivatelePridat,
                                  ui(d).NastaveniUzivateleUbrat, ui(d).NastaveniNext}));
    }

    void creationLoadsTheStoredAccounts() {
        WindowFixture f(triUcty);
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        QCOMPARE(polozky(ui(d).NastaveniUzivateleVybrany), (QStringList{"jirka", "eva", "petr"}));
        // The stored choice 1 selects eva when the dialog is created.
        QCOMPARE(ui(d).NastaveniUzivateleVybrany->currentIndex(), 1);
        QCOMPARE(d.vybranyUcet(), 1);
        QVERIFY(ui(d).NastaveniUzivateleUbrat->isEnabled());
        QVERIFY(ui(d).NastaveniNext->isEnabled());
    }

    void pickingAnEntryOnlyRemembersTheChoice() {
        WindowFixture f(triUcty);
        prihlasen(f, QStringLiteral("eva"));
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        d.show();
        ui(d).NastaveniUzivateleVybrany->setFocus();
        // Down on the focused, non-editable list moves the choice from eva (1) to petr (2). That
        // choice is saved at once as "2", while the session stays "abc" and no request is sent.
        QTest::keyClick(ui(d).NastaveniUzivateleVybrany, Qt::Key_Down);
        QCOMPARE(d.vybranyUcet(), 2);
        QCOMPARE(hodnota(f, "vychozi"), QStringLiteral("2"));
        // Nothing else until the dialog closes.
        QVERIFY(login(f).log.isEmpty() && test(f).log.isEmpty());
        QCOMPARE(f.okno.stav().Sessid, QStringLiteral("abc"));
        d.hide();
    }

    void activationFocusesContinueOrStartsAdding() {
        WindowFixture f(triUcty);
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        d.show();
        // The activation handler is called directly. With accounts present it only focuses
        // "Pokračovat >" and opens no other dialog.
        d.FormActivate();
        QCOMPARE(d.focusWidget(), ui(d).NastaveniNext);
        QCOMPARE(f.seams.dialogs.calls, 0);
        d.hide();

        WindowFixture prazdny(bezUctu);
        testing_support::dialogOf<TNastaveniForm>(prazdny.okno).FormActivate();
        // With an empty store, activation goes straight to the login dialog with an editable nick
        // field.
        QCOMPARE(prazdny.seams.dialogs.calls, 1); // the login dialog for a new nick
        QVERIFY(!ui(testing_support::dialogOf<TPrihlaseniForm>(prazdny.okno)).Jmeno->isReadOnly());
    }

    // "Přidat účet" logs in under a new nick in the next slot; the dialog then
    // closes and the new account's fresh session stays (only checked again).
    void addingAnAccountLogsInAndCloses() {
        WindowFixture f(triUcty);
        prihlasen(f, QStringLiteral("eva"));
        // These flags are set inside the queued answers and checked only after zmenitUcet returns.
        bool jmenoPrazdneAPrepisovatelne = false;
        bool zustalOtevreny = true;
        vUctech(f, [&](TNastaveniForm& d) {
            QTest::mouseClick(ui(d).NastaveniUzivatelePridat, Qt::LeftButton);
            zustalOtevreny = d.isVisible();
        });
        // This second answer serves the login dialog that the Add click opens from inside the
        // account dialog. It records how the nick field came up, then logs in as "nova" with
        // "heslo" through the fixture's helper.
        f.seams.dialogs.answers.enqueue([&](QDialog& dialog) {
            auto& p = static_cast<TPrihlaseniForm&>(dialog);
            jmenoPrazdneAPrepisovatelne =
                ui(p).Jmeno->text().isEmpty() && !ui(p).Jmeno->isReadOnly();
            return WindowFixture::prihlaseni(QStringLiteral("nova"), QStringLiteral("heslo"),
                                             true)(dialog);
        });
        // One redirect gives the session s4. Two check answers cover the check after the login and
        // the one at the close. The limit answer gives the figures "1 2".
        login(f).answerWith({relace("s4")});
        test(f).answerWith({FakeAnswer::ok(), FakeAnswer::ok()});
        limit(f).answerWith({FakeAnswer::ok("1 2")});

        zmenitUcet(f);

        QVERIFY(jmenoPrazdneAPrepisovatelne);
        QVERIFY(!zustalOtevreny);
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        QCOMPARE(polozky(ui(d).NastaveniUzivateleVybrany),
                 (QStringList{"jirka", "eva", "petr", "nova"}));
        QCOMPARE(d.vybranyUcet(), 3);
        // The three existing slots 0 to 2 stay, so the new account takes slot 3, the count becomes
        // 4, and the choice moves to 3.
        QCOMPARE(hodnota(f, ""), QStringLiteral("4"));
        QCOMPARE(hodnota(f, "u3"), QStringLiteral("nova"));
        QCOMPARE(hodnota(f, "vychozi"), QStringLiteral("3"));
        QCOMPARE(f.okno.ucty().password(3), QStringLiteral("heslo"));
        QCOMPARE(f.okno.stav().Sessid, QStringLiteral("s4"));
        QCOMPARE(ui(f.okno).InfoPrihlaseniAnoHodnota->text(), QStringLiteral("nova"));
        // The new session was checked after the login and again at the close.
        QCOMPARE(test(f).log.count(QStringLiteral("GET /s4/export/init.php")), 2);
        QCOMPARE(login(f).requests.size(), 1);
        // Once the dialog has closed, focus goes back to the main window's photo list.
        QCOMPARE(f.okno.focusWidget(), ui(f.okno).VyberFotekSeznam);
    }

    void aFailedAddChangesNeitherListNorCount() {
        WindowFixture f(triUcty);
        prihlasen(f, QStringLiteral("eva"));
        bool zustalOtevreny = false;
        QStringList polozkyPo;
        // No login answer is queued, so the dialog that Add opens is cancelled and the dialog
        // stays open. Returning 0 ends this showing as rejected.
        f.seams.dialogs.answers.enqueue([&](QDialog& dialog) {
            auto& d = static_cast<TNastaveniForm&>(dialog);
            d.show();
            QTest::mouseClick(ui(d).NastaveniUzivatelePridat, Qt::LeftButton); // cancelled
            zustalOtevreny = d.isVisible();
            polozkyPo = polozky(ui(d).NastaveniUzivateleVybrany);
            d.hide();
            return 0;
        });
        zmenitUcet(f);
        QVERIFY(zustalOtevreny);
        QCOMPARE(polozkyPo, (QStringList{"jirka", "eva", "petr"}));
        // The count, the empty slot 3 and the choice eva (1) all stay as they were stored.
        QCOMPARE(hodnota(f, ""), QStringLiteral("3"));
        QCOMPARE(hodnota(f, "u3"), QStringLiteral("-"));
        QCOMPARE(hodnota(f, "vychozi"), QStringLiteral("1"));
    }

    void removingShiftsTheAccountsWithTheirPasswords_data() {
        QTest::addColumn<int>("vybrany");
        QTest::addColumn<QStringList>("zbyle");
        QTest::addColumn<int>("novaVolba");
        QTest::addColumn<QStringList>("hesla"); // of the slots left
        // Each row gives the removed index, the nicks left, the new current index, and the
        // passwords of slots 0 and 1. For example, removing the middle one (eva) leaves jirka and
        // petr, selects 0, and moves petr's password from slot 2 to slot 1. jirka has no password,
        // hence "".
        QTest::newRow("the first")
            << 0 << QStringList{"eva", "petr"} << 0 << QStringList{"evino", "petrovo"};
        QTest::newRow("the middle")
            << 1 << QStringList{"jirka", "petr"} << 0 << QStringList{"", "petrovo"};
        QTest::newRow("the last") << 2 << QStringList{"jirka", "eva"} << 1
                                  << QStringList{"", "evino"};
    }
    void removingShiftsTheAccountsWithTheirPasswords() {
        QFETCH(int, vybrany);
        QFETCH(QStringList, zbyle);
        QFETCH(int, novaVolba);
        QFETCH(QStringList, hesla);
        WindowFixture f(triUcty);
        TNastaveniForm& d = testing_support::dialogOf<TNastaveniForm>(f.okno);
        // The dialog is never shown here. The emitted activated signal still runs its handler.
        vyber(d, vybrany);

        QTest::mouseClick(ui(d).NastaveniUzivateleUbrat, Qt::LeftButton);

        QCOMPARE(polozky(ui(d).NastaveniUzivateleVybrany), zbyle);
        QCOMPARE(ui(d).NastaveniUzivateleVybrany->currentIndex(), novaVolba);
        QCOMPARE(hodnota(f, ""), QStringLiteral("2"));
        // The vacated slot 2 loses its nick, its readable password and even its stored p2 key, so
        // no old password remains behind the new count of 2.
        QCOMPARE(hodnota(f, "u2"), QStringLiteral("-"));
        QCOMPARE(hodnota(f, "vychozi"), QString::number(novaVolba));
        for (int slot = 0; slot < 2; ++slot) {
            QCOMPARE(hodnota(f, QStringLiteral("u%1").arg(slot)), zbyle.at(slot));
            QCOMPARE(f.okno.ucty().password(slot), hesla.at(slot));
        }
        QVERIFY(f.okno.ucty().password(2).isEmpty());
        QVERIFY(std::holds_alternative<platform::SettingsStore::Missing>(
            testing_support::storedAccountValue(f.nastaveni, QStringLiteral("p2"))));
        // No question, no request: the session follows when the dialog closes.
        QCOMPARE(f.seams.messages.shown.size(), 0);
        QVERIFY(test(f).log.isEmpty() && login(f).log.isEmpty());
    }

    // With the only account removed the dialog may close only when the user
    // chooses to quit.
    void removingTheOnlyAccountAsksBeforeClosing_data() {
        QTest::addColumn<MessageAnswer>("odpoved");
        QTest::newRow("stays to add one") << MessageAnswer::No;
        QTest::newRow("quits") << MessageAnswer::Yes;
    }
    void removingTheOnlyAccountAsksBeforeClosing() {
        QFETCH(MessageAnswer, odpoved);
        // The default fixture holds a single account here. The test relies on one removal bringing
        // the count to 0.
        WindowFixture f;
        prihlasen(f, QStringLiteral("jirka"));
        // The answer is queued before the question is asked, and the question takes it when the
        // dialog is closed.
        f.seams.messages.answers.enqueue(odpoved);
        bool otevrenyPoOtazce = false;
        vUctech(f, [&](TNastaveniForm& d) {
            QTest::mouseClick(ui(d).NastaveniUzivateleUbrat, Qt::LeftButton);
            // With the list empty, both removing and continuing are disabled again.
            QVERIFY(!ui(d).NastaveniUzivateleUbrat->isEnabled());
            QVERIFY(!ui(d).NastaveniNext->isEnabled());
            // Closing with no account asks kKonec. No keeps the dialog open to add one, and Yes
            // asks the application to quit.
            d.reject(); // the title bar's close
            otevrenyPoOtazce = d.isVisible();
            // This ends the scripted showing if the answer kept the dialog open.
            if (d.isVisible())
                d.hide();
        });
        zmenitUcet(f);

        QCOMPARE(hodnota(f, ""), QStringLiteral("0"));
        // The count 0 and the choice -1 are what an emptied store keeps.
        QCOMPARE(hodnota(f, "vychozi"), QStringLiteral("-1"));
        QCOMPARE(f.seams.messages.texts(), QStringList{kKonec});
        const platform::Message& otazka = f.seams.messages.shown.first();
        QCOMPARE(otazka.caption, QStringLiteral("Není vybrán účet"));
        QCOMPARE(otazka.icon, platform::MessageIcon::Warning);
        QCOMPARE(otazka.buttons, platform::MessageButtons::YesNo);
        const bool konec = odpoved == MessageAnswer::Yes;
        QCOMPARE(otevrenyPoOtazce, !konec);
        QCOMPARE(f.seams.application.quitRequests, konec ? 1 : 0);
        // Closing logs in with no account: nothing is sent.
        QVERIFY(login(f).log.isEmpty() && test(f).log.isEmpty());
    }

    void closingLogsInWithTheChosenAccount_data() {
        QTest::addColumn<int>("volba");
        QTest::addColumn<QStringList>("testy");
        QTest::addColumn<QString>("sessid");
        // The same account with a working session: only the check.
        QTest::newRow("the same account")
            << 1 << QStringList{"close", "GET /abc/export/init.php"} << "abc";
        // Another account: the old session goes without a request, and the
        // remembered password logs in.
        QTest::newRow("another account") << 2 << QStringList() << "s5";
    }
    void closingLogsInWithTheChosenAccount() {
        QFETCH(int, volba);
        QFETCH(QStringList, testy);
        QFETCH(QString, sessid);
        WindowFixture f(triUcty);
        prihlasen(f, QStringLiteral("eva"));
        // Answers are scripted for both rows. The same-account row uses only the check answer.
        test(f).answerWith({FakeAnswer::ok()});
        login(f).answerWith({relace("s5")});
        limit(f).answerWith({FakeAnswer::ok("1 2")});
        vUctech(f, [&](TNastaveniForm& d) {
            vyber(d, volba);
            // "Pokračovat >" accepts the dialog. Accepting is what starts the login with the
            // chosen account.
            QTest::mouseClick(ui(d).NastaveniNext, Qt::LeftButton);
        });
        zmenitUcet(f);

        QCOMPARE(testing_support::dialogOf<TNastaveniForm>(f.okno).result(),
                 int(QDialog::Accepted));
        QVERIFY(testing_support::dialogOf<TNastaveniForm>(f.okno).isHidden());
        QCOMPARE(test(f).log, testy);
        QCOMPARE(f.okno.stav().Sessid, sessid);
        // Only the account dialog was shown, so the remembered password logged in without the
        // login dialog.
        QCOMPARE(f.seams.dialogs.calls, 1); // no login dialog
        if (sessid == u"s5") {
            // The login form carries slot 2's nick and remembered password. It is compared byte
            // for byte, with its fixed fields and the trailing CRLF.
            QCOMPARE(login(f).requests.first().body,
                     QByteArray("js=0&name=petr&pass=petrovo&x=1&y=1\r\n"));
            QCOMPARE(ui(f.okno).InfoPrihlaseniAnoHodnota->text(), QStringLiteral("petr"));
        } else {
            QVERIFY(login(f).log.isEmpty());
        }
    }
};

QTEST_MAIN(AccountDialogTest)
#include "tst_account_dialog.moc"
