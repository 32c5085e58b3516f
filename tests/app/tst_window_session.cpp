/*
 * Qt Test cases that drive the main window through a WindowFixture whose seams record dialogs,
 * message boxes, opened pages, quit requests and the requests of each service HTTP client. Before
 * acting, each case queues scripted replies: FakeAnswer lists per client, dialog callbacks and
 * message answers. The window then uses them in order as it logs in, checks the session, fetches
 * the data-limit figures or opens a page, and the case compares what the seams recorded. The cases
 * cover start-up login, the checks behind the continue button, page links, the footer with its
 * figures and reload link, and the login dialog. Every case builds its own fixture, so no state
 * carries over from one case to the next.
 */
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include "app/dialogs/nastaveni.h"
#include "app/widgets/click_label.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTest>

using platform::MessageAnswer;
using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;

namespace {

using testing_support::ui;

// Expected message texts, compared verbatim with what the message seam recorded, including the
// embedded line breaks. Any change of wording in the window must be made here too.
const QString kPrihlasteSe =
    QStringLiteral("Pro odesílání fotek na server\nse musíte nejprve přihlásit.");
const QString kNeniDefinovan = QStringLiteral("Tento odkaz není definován.");
const QString kLimitNedostupny = QStringLiteral(
    "Nepodařilo se navázat spojení se serverem pro získání informace o datovém limitu.");
const QString kLimitNecitelny =
    QStringLiteral("Odpověď serveru s informací o datovém limitu se nepodařilo přečíst.\n"
                   "Zkuste to prosím později.");

// Builds a login redirect whose path carries the session id; the start-up cases expect that id to
// end up in stav().Sessid, e.g. relace("s1") gives Sessid "s1".
FakeAnswer relace(const QByteArray& sessid) {
    return FakeAnswer::redirect("http://login.snimora.cz/" + sessid + "/unewest.php");
}

// "ok:BODY" answers 200 with the body, "500" fails with that status.
QList<FakeAnswer> odpovedi(const QStringList& skript) {
    QList<FakeAnswer> result;
    // For example, "ok:1 10" becomes ok("1 10") and "500" becomes withStatus(500). The body after
    // the prefix goes through toLatin1, and any entry without the prefix goes through toInt, so a
    // non-numeric entry gives status 0.
    for (const QString& s : skript)
        result.append(s.startsWith(u"ok:") ? FakeAnswer::ok(s.mid(3).toLatin1())
                                           : FakeAnswer::withStatus(s.toInt()));
    return result;
}

// Settings initializer that stores nothing, so a fixture built with it starts with no account at
// all.
void bezUctu(platform::MemorySettingsStore&) {}

} // namespace

// Run by QTEST_MAIN; each private slot is one case, and each _data slot feeds rows to the case of
// the same name without the suffix.
class WindowSessionTest : public QObject {
    Q_OBJECT

    static FakeHttpClient& login(WindowFixture& f) { return f.klient(&ServiceClients::HTTPlogin); }
    // These helpers return the fixture's fake client for one ServiceClients member, so a case can
    // queue answers or read the request log of that service alone.
    static FakeHttpClient& test(WindowFixture& f) { return f.klient(&ServiceClients::HTTPtest); }
    static FakeHttpClient& limit(WindowFixture& f) { return f.klient(&ServiceClients::HTTPlimit); }

    // Writes a session id and a nick straight into the window's state, skipping the login
    // exchange; with the default "abc" the link rows expect page addresses that carry abc.
    static void prihlasen(WindowFixture& f, const QString& sessid = QStringLiteral("abc")) {
        testing_support::stav(f.okno).Sessid = sessid;
        testing_support::stav(f.okno).Prezdivka = QStringLiteral("jirka");
    }
    // Shows the window and unlocks its controls; linksAndTheLimitWaitForTheReadyState shows that
    // clicks on locked controls do nothing, so the clicking cases call this first.
    static void pripraveno(WindowFixture& f) {
        f.okno.show();
        f.okno.OdemkniOvladani();
    }

private slots:
    // Runs once before the first case, so no service host setting from the environment reaches any
    // case.
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // --- Start-up -------------------------------------------------------------------

    void startUpWithARememberedPasswordLogsInWithoutADialog() {
        WindowFixture f;
        // The case requires rememberPassword to return an empty string before it goes on, since
        // the silent login depends on the stored password.
        QVERIFY(
            testing_support::ucty(f.okno).rememberPassword(0, QStringLiteral("tajne")).isEmpty());
        login(f).answerWith({relace("s1")});
        // Transferred bytes then limit bytes: 1048576 / 1048576 = 1.00 MB and 2097152 / 1048576 =
        // 2.00 MB, the figures compared below.
        limit(f).answerWith({FakeAnswer::ok("1048576 2097152")});
        f.okno.show();

        f.okno.FormActivate();

        QCOMPARE(f.seams.dialogs.calls, 0);
        QCOMPARE(f.seams.messages.texts(), QStringList());
        QCOMPARE(f.okno.stav().Sessid, QStringLiteral("s1"));
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(ui(f.okno).InfoPrihlaseniNe->isHidden());
        QVERIFY(!ui(f.okno).InfoPrihlaseniAnoTitulek->isHidden());
        QVERIFY(!ui(f.okno).InfoPrihlaseniAnoHodnota->isHidden());
        QCOMPARE(ui(f.okno).InfoPrihlaseniAnoHodnota->text(), QStringLiteral("jirka"));
        QCOMPARE(ui(f.okno).HotovoTextyLink1->text(), QStringLiteral("http://snimora.cz/jirka"));
        QCOMPARE(ui(f.okno).InfoDatovyLimit->text(),
                 QStringLiteral("V těchto 15 dnech bylo přeneseno 1.00 MB z datového limitu, "
                                "který je 2.00 MB."));
        QVERIFY(!ui(f.okno).InfoDatovyLimit->isHidden());
        QVERIFY(!ui(f.okno).LinkDatovyLimit->isHidden());
        // The limit link sits 8 px to the right of the figures label's right edge; the footer
        // cases check the same rule after every change of text.
        QCOMPARE(ui(f.okno).LinkDatovyLimit->x(),
                 ui(f.okno).InfoDatovyLimit->x() + ui(f.okno).InfoDatovyLimit->width() + 8);
        // Blue while the transferred figure is below the limit;
        // theReloadLinkFetchesTheFiguresAgain shows it turning red once the two are equal.
        QCOMPARE(ui(f.okno).LinkDatovyLimit->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
        // The hourglass must be cleared once login and the fetch are done.
        QVERIFY(!f.seams.cursor.hourglass);
    }

    void startUpWithoutAnAccountAddsOneThroughTheLoginDialog() {
        WindowFixture f(bezUctu);
        // The third argument ticks remember-password, which is why password(0) is expected to be
        // "heslo" afterwards.
        f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("nova", "heslo", true));
        login(f).answerWith({relace("s2")});
        test(f).answerWith({FakeAnswer::ok()});
        limit(f).answerWith({FakeAnswer::ok("0 100")});
        f.okno.show();

        f.okno.FormActivate();

        // Only the login dialog came up, not the account dialog.
        QCOMPARE(f.seams.dialogs.calls, 1);
        QVERIFY(testing_support::dialogOf<TNastaveniForm>(f.okno).isHidden());
        QCOMPARE(f.seams.messages.texts(), QStringList());
        // Stored account keys: "" holds the count, "u0" the first nick and "vychozi" the default
        // index.
        QCOMPARE(testing_support::storedAccountText(f.nastaveni, ""), QStringLiteral("1"));
        QCOMPARE(testing_support::storedAccountText(f.nastaveni, "u0"), QStringLiteral("nova"));
        QCOMPARE(testing_support::storedAccountText(f.nastaveni, "vychozi"), QStringLiteral("0"));
        QCOMPARE(f.okno.ucty().password(0), QStringLiteral("heslo"));
        QCOMPARE(ui(testing_support::dialogOf<TNastaveniForm>(f.okno))
                     .NastaveniUzivateleVybrany->currentText(),
                 QStringLiteral("nova"));
        // The session check first closes the connection, then requests a path carrying the new
        // session id s2.
        QCOMPARE(test(f).log, (QStringList{"close", "GET /s2/export/init.php"}));
        // Taken from the "0 100" answer, the second number.
        QCOMPARE(f.okno.stav().DatovyLimitCelkem, 100);
    }

    void startUpWithoutAnAccountOffersToQuit() {
        WindowFixture f(bezUctu);
        // A photo given on the command line; since the user chooses to quit, it must not be
        // loaded.
        f.seams.application.args = {QStringLiteral("/nikde/fotka.jpg")};
        // With no dialog answer queued, the login dialog ends cancelled, and this Yes answers the
        // quit question that follows.
        f.seams.messages.answers.enqueue(MessageAnswer::Yes);
        f.okno.show();

        f.okno.FormActivate();

        QCOMPARE(f.seams.dialogs.calls, 1); // the login dialog, cancelled
        QCOMPARE(f.seams.messages.shown.size(), 1);
        const platform::Message& otazka = f.seams.messages.shown.first();
        QCOMPARE(otazka.text,
                 QStringLiteral("Musíte definovat alespoň jeden účet nebo musíte aplikaci "
                                "ukončit.\nPřejete si aplikaci ukončit?"));
        QCOMPARE(otazka.caption, QStringLiteral("Není vybrán účet"));
        QCOMPARE(otazka.icon, platform::MessageIcon::Warning);
        QCOMPARE(otazka.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(f.seams.application.quitRequests, 1);
        // The program is ending: the photos of the command line are not loaded.
        QCOMPARE(f.okno.pocetFotek(), 0);
        // Cancelling stores no account, so even the count key stays absent.
        QCOMPARE(testing_support::storedAccountText(f.nastaveni, ""), QString());
    }

    void refusingToQuitStartsAddingAgain() {
        WindowFixture f(bezUctu);
        // The dialog answers are used in order: the first returns 0 and cancels, the No keeps the
        // program running, and the second dialog then logs in.
        f.seams.dialogs.answers.enqueue([](QDialog&) { return 0; });
        f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("nova", "heslo"));
        f.seams.messages.answers.enqueue(MessageAnswer::No);
        login(f).answerWith({relace("s3")});
        test(f).answerWith({FakeAnswer::ok()});
        limit(f).answerWith({FakeAnswer::ok("0 100")});

        f.okno.FormActivate();

        QCOMPARE(f.seams.dialogs.calls, 2);
        QCOMPARE(f.seams.messages.shown.size(), 1);
        QCOMPARE(f.seams.application.quitRequests, 0);
        QCOMPARE(testing_support::storedAccountText(f.nastaveni, "u0"), QStringLiteral("nova"));
        QVERIFY(f.okno.ucty().password(0).isEmpty()); // not ticked
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // --- "Pokračovat >" -------------------------------------------------------------

    void theLoginAndLimitChecksOfContinue_data() {
        // logged sets a session before the click; dialogConfirms queues a login dialog answer;
        // limitAnswers uses the odpovedi syntax; messages and opened are the expected boxes and
        // pages, in order.
        QTest::addColumn<bool>("logged");
        QTest::addColumn<bool>("dialogConfirms");
        QTest::addColumn<QStringList>("limitAnswers");
        QTest::addColumn<MessageAnswer>("questionAnswer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("opened");
        const QString otazka = QStringLiteral("Bylo nahráno velké množství fotek a\ndatový limit "
                                              "pro toto období již byl překročen.\nChcete získat "
                                              "více informací?");
        QTest::newRow("not logged in, login cancelled")
            << false << false << QStringList() << MessageAnswer::No << QStringList{kPrihlasteSe}
            << QStringList();
        // The login reminder still comes first, then a confirmed login; the final empty-queue
        // check shows that both limit answers are used.
        QTest::newRow("not logged in, logs in, below the limit")
            << false << true << QStringList{"ok:1 10", "ok:1 10"} << MessageAnswer::No
            << QStringList{kPrihlasteSe} << QStringList();
        // Two failing answers, both used, still give a single unreachable message.
        QTest::newRow("no figures")
            << true << false << QStringList{"500", "500"} << MessageAnswer::No
            << QStringList{kLimitNedostupny} << QStringList();
        // One unreadable body ends the check at once, with its own message.
        QTest::newRow("an answer without figures")
            << true << false << QStringList{"ok:chyba"} << MessageAnswer::No
            << QStringList{kLimitNecitelny} << QStringList();
        // Equal figures, 10 of 10, already count as over the limit and bring up the question.
        QTest::newRow("limit reached, no more information")
            << true << false << QStringList{"ok:10 10"} << MessageAnswer::No << QStringList{otazka}
            << QStringList();
        // The Yes answer opens the page carrying the default session id abc.
        QTest::newRow("limit exceeded, more information")
            << true << false << QStringList{"ok:11 10"} << MessageAnswer::Yes << QStringList{otazka}
            << QStringList{"http://www.snimora.cz/abc/uploadfs.php"};
        // 9 of 10 goes on to the next step with no box at all.
        QTest::newRow("below the limit") << true << false << QStringList{"ok:9 10"}
                                         << MessageAnswer::No << QStringList() << QStringList();
    }
    void theLoginAndLimitChecksOfContinue() {
        QFETCH(bool, logged);
        QFETCH(bool, dialogConfirms);
        QFETCH(QStringList, limitAnswers);
        QFETCH(MessageAnswer, questionAnswer);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, opened);
        WindowFixture f;
        f.pridejPolozku();
        pripraveno(f);
        if (logged)
            prihlasen(f);
        if (dialogConfirms) {
            f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("jirka", "heslo"));
            login(f).answerWith({relace("abc")});
        }
        // Enqueued one by one onto the limit client, in the same order as the row lists them.
        for (const FakeAnswer& a : odpovedi(limitAnswers))
            limit(f).answers.enqueue(a);
        test(f).answerWith({FakeAnswer::ok()}); // the refresh before a page opens
        // The album and category clients get answers too, for the rows that go on to the describe
        // step.
        f.klient(&ServiceClients::HTTPalba).answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
        f.klient(&ServiceClients::HTTPkategorie).answerWith({FakeAnswer::ok()});
        // Only the over-limit question starts with "Bylo", so only such rows queue a message
        // answer.
        const bool otazka = !messages.isEmpty() && messages.last().startsWith(u"Bylo");
        if (otazka)
            f.seams.messages.answers.enqueue(questionAnswer); // the only box of such a row

        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), messages);
        QCOMPARE(f.seams.browser.opened, opened);
        if (otazka) {
            const platform::Message& m = f.seams.messages.shown.last();
            QCOMPARE(m.caption, QStringLiteral("Upozornění"));
            QCOMPARE(m.icon, platform::MessageIcon::Information);
            QCOMPARE(m.buttons, platform::MessageButtons::YesNo);
        }
        // Below the limit it goes on to the describe step (its lists are tested with it);
        // otherwise the step stays as it was.
        const bool dale = limitAnswers.value(0).endsWith(u" 10") && !otazka;
        QCOMPARE(ui(f.okno).KrokPopsaniFotek->isVisible(), dale);
        QCOMPARE(ui(f.okno).KrokVyberFotek->isHidden(), dale);
        // Every queued limit answer must have been used, so no retry is left unspent or missing.
        QCOMPARE(limit(f).answers.size(), 0);
    }

    // With the service down, the figures' own message is the only one: the
    // lists would fail the same way, each with its own box.
    void continueStopsAtTheFirstFailureToReachTheService() {
        WindowFixture f;
        f.pridejPolozku();
        pripraveno(f);
        prihlasen(f);
        testing_support::stav(f.okno).DatovyLimitPreneseno = 1;
        // Figures left from an earlier fetch must not let the step go on when the new fetch fails.
        testing_support::stav(f.okno).DatovyLimitCelkem = 10; // from an earlier fetch
        // Two failures are queued, matching the two attempts the data rows show for one failed
        // fetch.
        limit(f).answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});

        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), QStringList{kLimitNedostupny});
        // Neither list is requested after the figures fail.
        QVERIFY(f.klient(&ServiceClients::HTTPalba).log.isEmpty());
        QVERIFY(f.klient(&ServiceClients::HTTPkategorie).log.isEmpty());
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // A nick is shown as typed, never read as markup.
    void aNickIsShownAsPlainText() {
        // The stored nick contains tags, so the checks below would catch any markup rendering.
        WindowFixture f([](platform::MemorySettingsStore& store) {
            testing_support::storeAccounts(store, {QStringLiteral("<b>jirka</b>")});
        });
        QVERIFY(
            testing_support::ucty(f.okno).rememberPassword(0, QStringLiteral("tajne")).isEmpty());
        login(f).answerWith({relace("s1")});
        limit(f).answerWith({FakeAnswer::ok("1 2")});
        f.okno.show();

        f.okno.FormActivate();

        const QString nick = QStringLiteral("<b>jirka</b>");
        QCOMPARE(ui(f.okno).InfoPrihlaseniAnoHodnota->text(), nick);
        QCOMPARE(ui(f.okno).HotovoTextyLink1->text(), "http://snimora.cz/" + nick);
        // Drawn with its tags: as wide as the whole text, not as "jirka".
        for (QLabel* label : {ui(f.okno).InfoPrihlaseniAnoHodnota,
                              static_cast<QLabel*>(ui(f.okno).HotovoTextyLink1)}) {
            // Rendered as rich text, the label would only be as wide as "jirka"; the size hint
            // must cover the advance of the whole tagged string.
            QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(nick),
                     qPrintable(label->objectName()));
        }
    }

    // --- Page links -----------------------------------------------------------------

    void pageLinksOfTheWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<QString>("opened");
        QTest::newRow("logo, no session") << "Hlavicka1" << false << "http://www.snimora.cz/";
        QTest::newRow("logo, session")
            << "Hlavicka1" << true << "http://www.snimora.cz/abc/unewest.php";
        // With no session the limit link has no page, so the not-defined error is expected
        // instead.
        QTest::newRow("raise the limit, no session") << "LinkDatovyLimit" << false << "";
        QTest::newRow("raise the limit")
            << "LinkDatovyLimit" << true << "http://www.snimora.cz/abc/order.php";
    }
    void pageLinksOfTheWindow() {
        QFETCH(QString, control);
        QFETCH(bool, logged);
        QFETCH(QString, opened);
        WindowFixture f;
        pripraveno(f);
        if (logged)
            prihlasen(f);
        // Only logged rows use this answer; they expect two log entries, the close and the GET
        // seen in the start-up case.
        test(f).answerWith({FakeAnswer::ok()});
        // Looked up by object name; QVERIFY ends the row if no such ClickLabel exists.
        auto* odkaz = f.okno.findChild<ClickLabel*>(control);
        QVERIFY(odkaz);
        // Shown explicitly so the click reaches it whatever its visibility after set-up.
        odkaz->show();

        QTest::mouseClick(odkaz, Qt::LeftButton);

        if (opened.isEmpty()) {
            QCOMPARE(f.seams.browser.opened, QStringList());
            QCOMPARE(f.seams.messages.texts(), QStringList{kNeniDefinovan});
            QCOMPARE(f.seams.messages.shown.first().caption, QStringLiteral("Chyba"));
            QCOMPARE(f.seams.messages.shown.first().icon, platform::MessageIcon::None);
        } else {
            QCOMPARE(f.seams.browser.opened, QStringList{opened});
        }
        // Opening a page while a session exists checks it first.
        QCOMPARE(test(f).log.size(), logged ? 2 : 0);
    }

    void aLinkWhoseSessionEndedIsNotDefined() {
        WindowFixture f;
        pripraveno(f);
        prihlasen(f);
        // A 403 ends the session; with no dialog answer queued, the new login is cancelled and the
        // link stays undefined.
        test(f).answerWith({FakeAnswer::withStatus(403)}); // the session is over
        // ... and the new login is cancelled.
        f.okno.OtevriOdkaz(PageKind::RaiseLimit);
        QCOMPARE(f.seams.browser.opened, QStringList());
        QCOMPARE(f.seams.messages.texts(), QStringList{kNeniDefinovan});
        QCOMPARE(f.seams.dialogs.calls, 1);
    }

    void aLinkOpensNothingOnceTheProgramIsEnding() {
        WindowFixture f;
        pripraveno(f);
        prihlasen(f);
        // The session check is cut short: the program was asked to end.
        test(f).onSend = [&](const platform::HttpRequest&) { f.seams.application.requestQuit(); };
        test(f).answerWith({FakeAnswer::ok()});
        f.okno.OtevriOdkaz(PageKind::RaiseLimit);
        QCOMPARE(f.seams.browser.opened, QStringList());
        QCOMPARE(f.seams.messages.texts(), QStringList());
        QCOMPARE(f.seams.dialogs.calls, 0);
        QVERIFY(login(f).log.isEmpty());
    }

    void linksAndTheLimitWaitForTheReadyState() {
        WindowFixture f;
        f.okno.show();
        prihlasen(f);
        // With controls locked, none of these clicks, nor the settings button's signal emitted
        // directly, may reach a service, a box or a page.
        f.okno.UzamkniOvladani();
        ui(f.okno).InfoDatovyLimit->show();
        ui(f.okno).LinkDatovyLimit->show();
        for (ClickLabel* odkaz :
             {ui(f.okno).Hlavicka1, ui(f.okno).LinkDatovyLimit, ui(f.okno).InfoDatovyLimit})
            QTest::mouseClick(odkaz, Qt::LeftButton);
        emit ui(f.okno).VyberFotekTlacitkoNastaveni->clicked();
        QCOMPARE(f.seams.browser.opened, QStringList());
        QCOMPARE(f.seams.messages.texts(), QStringList());
        QVERIFY(limit(f).log.isEmpty() && test(f).log.isEmpty());
        QCOMPARE(f.seams.dialogs.calls, 0);
    }

    // --- The footer -----------------------------------------------------------------

    void theReloadLinkFetchesTheFiguresAgain() {
        WindowFixture f;
        pripraveno(f);
        prihlasen(f);
        // Four answers are used in turn: figures for the first fetch, two failures for the second,
        // and new figures for the click on the reload link.
        limit(f).answerWith({FakeAnswer::ok("1048576 2097152"), FakeAnswer::withStatus(500),
                             FakeAnswer::withStatus(500), FakeAnswer::ok("2097152 2097152")});
        ClickLabel* info = ui(f.okno).InfoDatovyLimit;
        f.okno.resize(1000, f.okno.height()); // the designed width: both texts whole

        QVERIFY(f.okno.NactiDatovyLimit());
        // Width of the figures text, kept to show that the failure text makes the label wider.
        const int sirkaCisel = info->width();
        QVERIFY(!f.okno.NactiDatovyLimit());

        QCOMPARE(f.seams.messages.texts(), QStringList{kLimitNedostupny});
        QCOMPARE(info->text(), kLimitNedostupny);
        QVERIFY(!info->isHidden());
        // After a failure the label becomes a reload link: red, bold, underlined, with a hand
        // cursor and a tip.
        QCOMPARE(info->palette().color(QPalette::WindowText), QColor(204, 0, 0));
        QVERIFY(info->font().bold() && info->font().underline());
        QCOMPARE(info->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(info->toolTip(), QStringLiteral("Znovunačíst informace o datovém limitu."));
        QVERIFY(info->width() > sirkaCisel);
        // "Zvýšit limit?" keeps its colour and moves after the longer text.
        QCOMPARE(ui(f.okno).LinkDatovyLimit->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
        QCOMPARE(ui(f.okno).LinkDatovyLimit->x(), info->x() + info->width() + 8);
        // A failed fetch keeps the total from the earlier one.
        QCOMPARE(f.okno.stav().DatovyLimitCelkem, 2097152);

        // Clicking the label fetches again, using the fourth answer.
        QTest::mouseClick(info, Qt::LeftButton);

        QCOMPARE(info->text(), QStringLiteral("V těchto 15 dnech bylo přeneseno 2.00 MB z "
                                              "datového limitu, který je 2.00 MB."));
        // With figures again, the label goes back to grey plain text with no cursor or tip.
        QCOMPARE(info->palette().color(QPalette::WindowText), QColor(102, 102, 102));
        QVERIFY(!info->font().bold() && !info->font().underline());
        QCOMPARE(info->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(info->toolTip().isEmpty());
        // 2097152 of 2097152 means the limit is reached, so the limit link turns red.
        QCOMPARE(ui(f.okno).LinkDatovyLimit->palette().color(QPalette::WindowText),
                 QColor(204, 0, 0));
        QCOMPARE(ui(f.okno).LinkDatovyLimit->x(), info->x() + info->width() + 8);
    }

    // "Zvýšit limit?" stays whole inside the window whatever the figures and
    // the window's width: the figures' text gives way, from its start, so the
    // figures at its end stay; the reload link's text from its end. The text
    // itself (and what a screen reader hears) stays whole, shown as the tip
    // where the figures are shortened.
    void theLimitLinkStaysInsideTheWindow_data() {
        // Each fetch uses one answer except a failed one, which uses two; rows with link set run
        // two fetches.
        QTest::addColumn<QStringList>("answers"); // of the fetches, in turn
        QTest::addColumn<int>("width");           // of the window; 0 the smallest
        QTest::addColumn<bool>("link");           // the last fetch failed: the reload link
        QTest::addColumn<QString>("text");
        const auto figures = [](const char* transferred, const char* limit) {
            return QStringLiteral("V těchto 15 dnech bylo přeneseno %1 MB z datového limitu, "
                                  "který je %2 MB.")
                .arg(QLatin1String(transferred), QLatin1String(limit));
        };
        // 13002342 / 1048576 rounds to 12.40, and 104857600 / 1048576 = 100.00.
        QTest::newRow("everyday figures, smallest window")
            << QStringList{"ok:13002342 104857600"} << 0 << false << figures("12.40", "100.00");
        // The 32-bit integer extremes give the widest figures: -2147483648 / 1048576 = -2048.00,
        // and 2147483647 rounds up to 2048.00.
        QTest::newRow("the longest figures, smallest window")
            << QStringList{"ok:-2147483648 2147483647"} << 0 << false
            << figures("-2048.00", "2048.00");
        QTest::newRow("the longest figures, limit reached")
            << QStringList{"ok:2147483647 2147483647"} << 0 << false
            << figures("2048.00", "2048.00");
        QTest::newRow("the longest figures, wide window")
            << QStringList{"ok:-2147483648 2147483647"} << 1400 << false
            << figures("-2048.00", "2048.00");
        // The first fetch shows figures, then two failures turn the label into the reload link.
        QTest::newRow("reload link after figures, smallest window")
            << QStringList{"ok:-2147483648 2147483647", "500", "500"} << 0 << true
            << kLimitNedostupny;
    }
    void theLimitLinkStaysInsideTheWindow() {
        QFETCH(QStringList, answers);
        QFETCH(int, width);
        QFETCH(bool, link);
        QFETCH(QString, text);
        WindowFixture f;
        pripraveno(f);
        prihlasen(f);
        if (width > 0)
            f.okno.resize(width, f.okno.height());
        for (const FakeAnswer& a : odpovedi(answers))
            limit(f).answers.enqueue(a);
        for (int fetch = 0; fetch < (link ? 2 : 1); ++fetch)
            f.okno.NactiDatovyLimit();
        // Drops the failure box of the second fetch; only the layout is compared below.
        f.seams.messages.shown.clear();
        ClickLabel* info = ui(f.okno).InfoDatovyLimit;
        ClickLabel* odkaz = ui(f.okno).LinkDatovyLimit;
        QWidget* paticka = ui(f.okno).Paticka;
        QCOMPARE(info->text(), text);

        QVERIFY(!odkaz->isHidden());
        QCOMPARE(odkaz->x(), info->x() + info->width() + 8);
        // The link's right edge must stay more than 10 px inside the footer.
        QVERIFY2(
            odkaz->geometry().right() < paticka->width() - 10,
            qPrintable(
                QStringLiteral("%1 of %2").arg(odkaz->geometry().right()).arg(paticka->width())));
        QCOMPARE(odkaz->width(), odkaz->sizeHint().width()); // whole

        // Shortened means the label got less width than its size hint asks for.
        const bool shortened = info->width() < info->sizeHint().width();
        if (width >= 1400)
            QVERIFY(!shortened);
        if (!link)
            QCOMPARE(info->toolTip(), shortened ? info->text() : QString());
        else
            QCOMPARE(info->toolTip(), QStringLiteral("Znovunačíst informace o datovém limitu."));
        // Shortened, it keeps both figures, which stand at its end, or the
        // start of the reload link's text.
        const QString shown = info->shownText();
        // The shown text equals the full text exactly when the label is not shortened.
        QCOMPARE(shown == text, !shortened);
        // The reload text loses its end: the visible part is a prefix of the text followed by an
        // ellipsis (U+2026).
        if (shortened && link)
            QVERIFY2(shown.endsWith(QChar(0x2026)) && text.startsWith(shown.chopped(1)),
                     qPrintable(shown));
        if (shortened && !link) {
            QVERIFY2(shown.startsWith(QChar(0x2026)) && text.endsWith(shown.mid(1)),
                     qPrintable(shown));
            // Each figure, such as "-2048.00 MB", must survive in the shortened text, which loses
            // only its start.
            QRegularExpressionMatchIterator figures =
                QRegularExpression(QStringLiteral("-?[0-9]+\\.[0-9]{2} MB")).globalMatch(text);
            while (figures.hasNext())
                QVERIFY2(shown.contains(figures.next().captured()), qPrintable(shown));
        }

        // Made wide, the window shows the whole text again.
        f.okno.resize(1400, f.okno.height());
        // At 1400 px nothing is shortened any more: the label takes its full hint width and shows
        // the whole text.
        QCOMPARE(info->width(), info->sizeHint().width());
        QCOMPARE(info->shownText(), text);
        QCOMPARE(odkaz->x(), info->x() + info->width() + 8);
        if (!link)
            QVERIFY(info->toolTip().isEmpty());
    }

    void aLimitAnswerWithoutFiguresHidesTheLabel() {
        WindowFixture f;
        pripraveno(f);
        prihlasen(f);
        // The second answer has three numbers instead of two, so it is rejected as not being
        // figures.
        limit(f).answerWith({FakeAnswer::ok("1 2"), FakeAnswer::ok("1 2 3")});
        QVERIFY(f.okno.NactiDatovyLimit());
        QVERIFY(!f.okno.NactiDatovyLimit());
        QVERIFY(ui(f.okno).InfoDatovyLimit->isHidden());
        QVERIFY(!ui(f.okno).LinkDatovyLimit->isHidden()); // left as it was
        // The total from the first answer stays.
        QCOMPARE(f.okno.stav().DatovyLimitCelkem, 2);
    }

    // --- The login dialog -----------------------------------------------------------

    void theLoginDialogStartsEmptyWithTheFocusWhereTyping() {
        WindowFixture f;
        TPrihlaseniForm& d = testing_support::dialogOf<TPrihlaseniForm>(f.okno);
        // The dialog keeps a fixed designed size.
        QCOMPARE(d.size(), QSize(249, 195));
        // Follows the tab chain five steps from the name field and compares it with the expected
        // order.
        QCOMPARE(testing_support::tabChain(ui(d).Jmeno, 5),
                 (QList<QWidget*>{ui(d).Jmeno, ui(d).Heslo, ui(d).ZapamatovatHeslo,
                                  ui(d).TlacitkoOK, ui(d).TlacitkoCancel}));
        QVERIFY(ui(d).TlacitkoOK->isDefault());
        QCOMPARE(ui(d).Heslo->echoMode(), QLineEdit::Password);

        // Each show clears the password and the remember tick; the focus goes to the password when
        // the name is read-only, otherwise to the name.
        for (const bool pevne : {true, false}) {
            ui(d).Jmeno->setReadOnly(pevne);
            ui(d).Heslo->setText(QStringLiteral("stare"));
            ui(d).ZapamatovatHeslo->setChecked(true);
            d.show();
            QVERIFY(ui(d).Heslo->text().isEmpty());
            QVERIFY(!ui(d).ZapamatovatHeslo->isChecked());
            QCOMPARE(d.focusWidget(), pevne ? ui(d).Heslo : ui(d).Jmeno);
            d.hide();
        }
    }

    void theLoginDialogRefusesCharactersTheServiceCannotTake_data() {
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<bool>("accepted");
        // The case expects the dialog to close with no box for this row and to stay open with one
        // "Chyba" box for the rows below.
        QTest::newRow("Czech letters")
            << QStringLiteral("Jiří Čech") << QStringLiteral("žluť€") << true;
        QTest::newRow("a nick with a smiley") << QStringLiteral("jirka\u263A") << "x" << false;
        QTest::newRow("a Cyrillic password") << "jirka" << QStringLiteral("пароль") << false;
        QTest::newRow("a password with an emoji")
            << "jirka" << QStringLiteral("a\U0001F600") << false;
    }
    void theLoginDialogRefusesCharactersTheServiceCannotTake() {
        QFETCH(QString, jmeno);
        QFETCH(QString, heslo);
        QFETCH(bool, accepted);
        WindowFixture f;
        TPrihlaseniForm& d = testing_support::dialogOf<TPrihlaseniForm>(f.okno);
        ui(d).Jmeno->setReadOnly(false);
        d.show();
        ui(d).Jmeno->setText(jmeno);
        ui(d).Heslo->setText(heslo);
        QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        // An accepted entry closes the dialog; a refused one leaves it visible.
        QCOMPARE(d.isVisible(), !accepted);
        QCOMPARE(f.seams.messages.shown.size(), accepted ? 0 : 1);
        if (!accepted)
            QCOMPARE(f.seams.messages.shown.first().caption, QStringLiteral("Chyba"));
    }

    // The registration page opens without a session, and the dialog stays open.
    void theRegistrationLinkOpensItsPageWithoutASession() {
        WindowFixture f;
        TPrihlaseniForm& d = testing_support::dialogOf<TPrihlaseniForm>(f.okno);
        d.show();
        QTest::mouseClick(ui(d).InfoLink, Qt::LeftButton);
        QCOMPARE(f.seams.browser.opened, QStringList{"http://www.snimora.cz/registr.php"});
        QVERIFY(d.isVisible());
    }
};

// QTEST_MAIN creates the application object and runs every slot; the moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowSessionTest)
#include "tst_window_session.moc"
