/*
 * Drives Session, which logs the user in to the service, keeps or drops a session and fetches the
 * data-limit figures, through scripted fakes. Fixture wires one Session to a RunState and three
 * fake HTTP clients (login, session check, limit). It also supplies a scripted login dialog and
 * footer, a recorded cursor and messages, a busy-frame recorder and a two-account store. Each test
 * queues answers and may hook a request with onSend to act mid-call. It then calls
 * PrihlasUzivatele or NactiDatovyLimit and reads the clients' logs, the RunState, the dialog's
 * asks and events, and the messages shown.
 */
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "service/session.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/scripted_session_window.h"
#include "tests/support/stored_settings.h"

#include <QQueue>
#include <QTest>

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using Answer = SessionWindow::LoginAnswer;

Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// The exact texts of the refusal, login-connection and limit-connection messages; tests compare
// whole message lists against them, so any change of wording must be made here too.
const QString kRefused = QStringLiteral("Přihlášení se nezdařilo.");
const QString kNoConnection =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro přihlášení.");
const QString kNoLimit = QStringLiteral(
    "Nepodařilo se navázat spojení se serverem pro získání informace o datovém limitu.");

// Members are built in declaration order, and session is built from the members above it, so it
// must stay last.
struct Fixture {
    RunState state;
    testing_support::RecordingEnvironment window;
    testing_support::ScriptedSessionWindow windows;
    testing_support::ScriptedSeams seams;
    FakeHttpClient login, test, limit;
    // Accounts "jirka" (slot 0) and "eva" (slot 1); jirka is chosen.
    platform::MemorySettingsStore store = twoAccounts();
    std::unique_ptr<platform::SecretSealer> sealer = platform::makeRunOnlySealer();
    AccountStore accounts{store, *sealer};
    ServiceHosts hosts;
    Session session{{state, window, windows, seams.seams(), login, test, limit, accounts, hosts}};

    // Tests that want a login without the dialog first store a password with rememberPassword.
    static platform::MemorySettingsStore twoAccounts() {
        platform::MemorySettingsStore stored;
        testing_support::storeAccounts(stored, {QStringLiteral("jirka"), QStringLiteral("eva")}, 0);
        return stored;
    }

    // The clients stop as the real ones do once the program is asked to end.
    void endsWhenAsked() {
        // Each client aborts its transfer once quitRequested is true, so an onSend hook that
        // requests the quit makes the current request end as aborted.
        for (FakeHttpClient* client : {&login, &test, &limit})
            client->abortWhen = [this] { return seams.application.quitRequested(); };
    }

    // Writes the nick and session id straight into RunState, as if an earlier login had held.
    void loggedInAs(const QString& nick, const QString& sessid) {
        state.Prezdivka = nick;
        state.Sessid = sessid;
    }
    QStringList messages() const { return seams.messages.texts(); }
    // The exact login POST body. name and pass must be passed already form-encoded, and the fixed
    // x=1&y=1 fields and a CR LF follow.
    static QByteArray loginBody(const QByteArray& name, const QByteArray& pass) {
        return "js=0&name=" + name + "&pass=" + pass + "&x=1&y=1\r\n";
    }
};

// A login answer that redirects into the segment sessid, which the session reads as a new session.
FakeAnswer session(const QByteArray& sessid) {
    return FakeAnswer::redirect("http://login.snimora.cz/" + sessid + "/unewest.php");
}
// A login answer that redirects to the ~guest~ page, which the session reads as a refused login.
FakeAnswer refusal() {
    return FakeAnswer::redirect("http://login.snimora.cz/~guest~/login/index.php?chyba=1");
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    // --- Keeping a session ----------------------------------------------------

    void theSessionCheckDecidesWhetherASessionStays_data() {
        // earlierStatus is the status left by the check client's previous answer; it matters only
        // when this check gets no response.
        QTest::addColumn<int>("earlierStatus");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("200 keeps it") << 0 << FakeAnswer::ok("ok") << true;
        QTest::newRow("an empty 200 keeps it") << 0 << FakeAnswer::ok() << true;
        QTest::newRow("a redirect drops it") << 200 << FakeAnswer::redirect("/login") << false;
        QTest::newRow("403 drops it") << 200 << FakeAnswer::withStatus(403) << false;
        // With no response or a reset, the session stays only if the earlier status was 200; never
        // having had a response, or an earlier 302, drops it.
        QTest::newRow("no answer after an earlier 200 keeps it")
            << 200 << FakeAnswer::noResponse() << true;
        QTest::newRow("a reset after an earlier 200 keeps it")
            << 200 << FakeAnswer::reset() << true;
        QTest::newRow("no answer, never a response drops it")
            << 0 << FakeAnswer::noResponse() << false;
        QTest::newRow("no answer after an earlier 302 drops it")
            << 302 << FakeAnswer::noResponse() << false;
    }
    void theSessionCheckDecidesWhetherASessionStays() {
        QFETCH(int, earlierStatus);
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, kept);
        Fixture f;
        f.loggedInAs("jirka", "abc123");
        f.test.setLastStatus(earlierStatus);
        f.test.answerWith({answer});

        QCOMPARE(f.session.PrihlasUzivatele(), kept);

        // In every row the check first closes the client's connection, then sends a GET for
        // export/init.php under the session segment.
        QCOMPARE(f.test.log, (QStringList{"close", "GET /abc123/export/init.php"}));
        QCOMPARE(f.messages(), QStringList()); // the check shows nothing
        // Sessid is cleared exactly when the check drops the session.
        QCOMPARE(f.state.Sessid, kept ? QStringLiteral("abc123") : QString());
        if (kept) {
            // Nothing else happens: no dialog, no labels, no data limit.
            QCOMPARE(f.windows.events, QStringList());
            QVERIFY(f.limit.log.isEmpty());
            QVERIFY(f.seams.cursor.history.isEmpty());
        } else {
            // A new login follows at once; here the user cancels it.
            QCOMPARE(f.windows.asked, QStringList{"jirka (fixed)"});
            QCOMPARE(f.windows.events, QStringList{"logged out"});
        }
    }

    // A second check started while the first one waits (its client is still
    // busy) learns nothing from the service: the session stays, and the first
    // check decides.
    void aCheckRefusedByABusyClientKeepsTheSession() {
        Fixture f;
        f.loggedInAs("jirka", "abc123");
        f.test.answerWith({FakeAnswer::ok("ok")});
        bool nested = false;
        bool nestedResult = false;
        // The hook runs while the outer check sends, and the nested flag lets it start exactly one
        // inner check. That inner check finds the check client busy and must return true with
        // Sessid untouched.
        f.test.onSend = [&](const platform::HttpRequest&) {
            if (nested)
                return;
            nested = true;
            nestedResult = f.session.PrihlasUzivatele();
            QCOMPARE(f.state.Sessid, QStringLiteral("abc123"));
        };

        QVERIFY(f.session.PrihlasUzivatele());

        QVERIFY(nested);
        QVERIFY(nestedResult);
        QCOMPARE(f.state.Sessid, QStringLiteral("abc123"));
        QVERIFY(f.login.log.isEmpty());
        QVERIFY(f.windows.asked.isEmpty());
        QCOMPARE(f.windows.events, QStringList());
    }

    void anotherChosenAccountDropsTheSessionWithoutARequest() {
        Fixture f;
        // RunState belongs to the other account, so the session is dropped without a check
        // request, and the dialog's answer logs the chosen account in with a new session.
        f.loggedInAs("eva", "evina-relace");
        f.state.DatovyLimitCelkem = 100;
        f.windows.answers.enqueue(Answer{"jirka", "heslo", false});
        f.login.answerWith({session("nova")});
        f.limit.answerWith({FakeAnswer::ok("1 2")});

        QVERIFY(f.session.PrihlasUzivatele());
        QVERIFY(f.test.log.isEmpty());
        QCOMPARE(f.state.Sessid, QStringLiteral("nova"));
        QCOMPARE(f.state.Prezdivka, QStringLiteral("jirka"));
    }

    void withoutAChosenAccountNothingHappens() {
        Fixture f;
        f.loggedInAs("jirka", "abc");
        f.session.accountChoice().removeChosen();
        f.session.accountChoice().removeChosen();
        // With no account chosen, PrihlasUzivatele returns false before any request, dialog or
        // cursor change, and the existing session id stays as it was.
        QVERIFY(!f.session.PrihlasUzivatele());
        QCOMPARE(f.state.Sessid, QStringLiteral("abc"));
        QVERIFY(f.test.log.isEmpty() && f.login.log.isEmpty());
        QVERIFY(f.windows.events.isEmpty() && f.seams.cursor.history.isEmpty());
    }

    // --- Logging in -----------------------------------------------------------------

    void aRememberedPasswordLogsInWithoutTheDialog() {
        Fixture f;
        // An empty result from rememberPassword means the password was stored; every test that
        // remembers one asserts this first.
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("tajné & 1+1")).isEmpty());
        f.state.DatovyLimitCelkem = 5;
        f.state.DatovyLimitPreneseno = 4;
        f.login.answerWith({session("s3ss10n")});
        f.limit.answerWith({FakeAnswer::ok("1048576 2097152")});
        int limitDuringLogin = 0;
        // Captures DatovyLimitCelkem at the moment the POST goes out, so the reset of the figures
        // is seen before the request rather than after it.
        f.login.onSend = [&](const platform::HttpRequest&) {
            limitDuringLogin = f.state.DatovyLimitCelkem;
        };

        QVERIFY(f.session.PrihlasUzivatele());

        QCOMPARE(f.windows.asked, QStringList());
        QCOMPARE(f.login.log, (QStringList{"close", "POST /~guest~/login/index.php"}));
        // The remembered password is form-encoded into the body: é becomes %E9, each blank becomes
        // +, & becomes %26 and + becomes %2B.
        QCOMPARE(f.login.requests.first().body, Fixture::loginBody("jirka", "tajn%E9+%26+1%2B1"));
        QCOMPARE(limitDuringLogin, -1); // a new login starts without figures
        QCOMPARE(f.state.Sessid, QStringLiteral("s3ss10n"));
        QCOMPARE(f.login.Tag, platform::CompletionState::Completed);
        QCOMPARE(f.limit.log, (QStringList{"close", "GET /s3ss10n/export/limit.php"}));
        // The footer is cleared, then shows the login, then the caption. 1048576 of 2097152 bytes
        // is 1.00 of 2.00 MB, below the limit, so the caption is blue.
        QCOMPARE(f.windows.events,
                 (QStringList{"logged out", "logged in jirka",
                              "V těchto 15 dnech bylo přeneseno 1.00 MB z datového limitu, který "
                              "je 2.00 MB. [blue]"}));
        QCOMPARE(f.state.DatovyLimitPreneseno, 1048576);
        QCOMPARE(f.state.DatovyLimitCelkem, 2097152);
        // The hourglass is shown once and removed once around the whole login and fetch.
        QCOMPARE(f.seams.cursor.history, (QList<bool>{true, false}));
        QCOMPARE(f.messages(), QStringList());
        // The login and the limit each ran in the busy frame.
        QCOMPARE(f.window.events.count("lock"), 2);
        QCOMPARE(f.window.status, QString());
        QVERIFY(!f.window.busy);
    }

    void aRefusedRememberedPasswordBringsTheDialogWithTheNickFixed() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("stare")).isEmpty());
        // The stored password is refused first, and the dialog's new password then gets the
        // session, so two POSTs go out with different bodies.
        f.login.answerWith({refusal(), session("ok1")});
        f.windows.answers.enqueue(Answer{"jirka", "nove", false});
        f.limit.answerWith({FakeAnswer::ok("1 2")});

        QVERIFY(f.session.PrihlasUzivatele());

        QCOMPARE(f.messages(), QStringList{kRefused});
        QCOMPARE(f.windows.asked, QStringList{"jirka (fixed)"});
        QCOMPARE(f.login.requests.at(0).body, Fixture::loginBody("jirka", "stare"));
        QCOMPARE(f.login.requests.at(1).body, Fixture::loginBody("jirka", "nove"));
        // Not ticked: the stored password stays as it was.
        QCOMPARE(f.accounts.password(0), QStringLiteral("stare"));
    }

    void aTickedPasswordIsStoredBeforeTheRequestEvenWhenRefused() {
        Fixture f;
        // Choosing slot 1 makes the ticked password land in slot 1 and leaves slot 0 empty.
        f.session.accountChoice().choose(1); // eva
        f.windows.answers.enqueue(Answer{"eva", "nove heslo", true});
        f.login.answerWith({refusal()});
        QString storedAtRequest;
        // Reads slot 1's stored password while the POST is being sent, which shows that the ticked
        // password is saved before the request.
        f.login.onSend = [&](const platform::HttpRequest&) {
            storedAtRequest = f.accounts.password(1);
        };

        QVERIFY(!f.session.PrihlasUzivatele());

        QCOMPARE(storedAtRequest, QStringLiteral("nove heslo"));
        QCOMPARE(f.accounts.password(1), QStringLiteral("nove heslo"));
        QVERIFY(f.accounts.password(0).isEmpty());
        // Refused, then the dialog again, cancelled: logged out, no figures.
        QCOMPARE(f.messages(), QStringList{kRefused});
        QCOMPARE(f.windows.asked, (QStringList{"eva (fixed)", "eva (fixed)"}));
        QCOMPARE(f.windows.events, QStringList{"logged out"});
        QVERIFY(f.limit.log.isEmpty());
        QVERIFY(f.state.Sessid.isEmpty());
    }

    void aLoginThatCannotReachTheServerEndsWithOneMessage_data() {
        QTest::addColumn<FakeAnswer>("first");
        QTest::addColumn<FakeAnswer>("second");
        QTest::addColumn<QStringList>("log");
        // A failed transfer is retried once. No response, a 500 or an unreadable redirect give one
        // close and two POSTs, while a reset closes the connection again before the retry.
        const QStringList twice{"close", "POST /~guest~/login/index.php",
                                "POST /~guest~/login/index.php"};
        QTest::newRow("no answer twice")
            << FakeAnswer::noResponse() << FakeAnswer::noResponse() << twice;
        QTest::newRow("500 twice")
            << FakeAnswer::withStatus(500) << FakeAnswer::withStatus(500) << twice;
        QTest::newRow("reset twice") << FakeAnswer::reset() << FakeAnswer::reset()
                                     << QStringList{"close", "POST /~guest~/login/index.php",
                                                    "close", "POST /~guest~/login/index.php"};
        // A redirect without a readable segment is a failed transfer, not a refusal. It is retried
        // and ends in the connection message, never in the dialog.
        QTest::newRow("a location without a segment, twice")
            << FakeAnswer::redirect("http://login.snimora.cz") << FakeAnswer::redirect("/")
            << twice;
        QTest::newRow("a segment that could forge a request, twice")
            << FakeAnswer::redirect("http://h/a%0D%0AX:1/") << FakeAnswer::redirect("http://h/../")
            << twice;
    }
    void aLoginThatCannotReachTheServerEndsWithOneMessage() {
        QFETCH(FakeAnswer, first);
        QFETCH(FakeAnswer, second);
        QFETCH(QStringList, log);
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        f.login.answerWith({first, second});

        QVERIFY(!f.session.PrihlasUzivatele());

        QCOMPARE(f.messages(), QStringList{kNoConnection});
        QVERIFY(f.session.failureReported()); // a caller adds nothing to it
        QCOMPARE(f.login.log, log);
        // The login client is left in the Failed state after the second failure.
        QCOMPARE(f.login.Tag, platform::CompletionState::Failed);
        QCOMPARE(f.windows.asked, QStringList()); // no dialog after a failed transfer
        QVERIFY(f.state.Sessid.isEmpty());
        QVERIFY(f.limit.log.isEmpty());
        QCOMPARE(f.seams.cursor.history, (QList<bool>{true, false}));
    }

    void anEmptyAnswerWithoutRedirectCountsAsRefused() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        // A 200 with no Location is read as a refusal, so the refusal message and the dialog
        // follow just as for an explicit refusal.
        f.login.answerWith({FakeAnswer::ok()});
        QVERIFY(!f.session.PrihlasUzivatele());
        QCOMPARE(f.messages(), QStringList{kRefused});
        QCOMPARE(f.windows.asked, QStringList{"jirka (fixed)"});
    }

    void addingAnAccountChecksTheNewSessionBeforeTheFigures_data() {
        QTest::addColumn<FakeAnswer>("check");
        QTest::addColumn<bool>("result");
        QTest::newRow("the check answers 200") << FakeAnswer::ok("ok") << true;
        QTest::newRow("the check is redirected") << FakeAnswer::redirect("/~guest~/") << false;
    }
    void addingAnAccountChecksTheNewSessionBeforeTheFigures() {
        QFETCH(FakeAnswer, check);
        QFETCH(bool, result);
        Fixture f;
        f.loggedInAs("jirka", "stara");
        f.windows.answers.enqueue(Answer{QStringLiteral("Jiří a"), "pw", true});
        f.login.answerWith({session("nova")});
        f.test.answerWith({check});
        f.limit.answerWith({FakeAnswer::ok("1 2")});

        // newAccount(2) adds an account in slot 2. The dialog starts with an empty nick, the typed
        // nick is form-encoded for the body, and the ticked password lands in slot 2. The new
        // session is checked before any figures are fetched; a redirected check fails the call and
        // no limit request is sent.
        QCOMPARE(f.session.PrihlasUzivatele(LoginTarget::newAccount(2)), result);

        QCOMPARE(f.windows.asked, QStringList{""}); // an empty nick to type
        QCOMPARE(f.login.requests.first().body, Fixture::loginBody("Ji%F8%ED+a", "pw"));
        QCOMPARE(f.accounts.password(2), QStringLiteral("pw"));
        QCOMPARE(f.state.Prezdivka, QStringLiteral("Jiří a"));
        QCOMPARE(f.test.log, (QStringList{"close", "GET /nova/export/init.php"}));
        QCOMPARE(f.limit.log.isEmpty(), !result);
    }

    void cancellingWhileAddingLeavesTheLastTypedNickAndNoSession() {
        Fixture f;
        f.loggedInAs("jirka", "stara");
        f.windows.answers.enqueue(Answer{"novy", "spatne", false});
        f.login.answerWith({refusal()});
        // After the refusal the dialog returns with the nick just typed, and RunState keeps that
        // nick even though no session was made.
        QVERIFY(!f.session.PrihlasUzivatele(LoginTarget::newAccount(2)));
        QCOMPARE(f.windows.asked, (QStringList{"", "novy"}));
        QCOMPARE(f.state.Prezdivka, QStringLiteral("novy"));
        QVERIFY(f.state.Sessid.isEmpty());
    }

    void aStoredNickTheServiceCannotReceiveIsNotSentChanged() {
        Fixture f;
        f.accounts.setNick(0, QStringLiteral("jirka\u263A"));
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        // A stored nick the service cannot receive, here one with U+263A, is not sent at all: no
        // POST goes out, and the one message shown names the nick.
        QVERIFY(!f.session.PrihlasUzivatele());
        QVERIFY(f.login.log.isEmpty());
        QCOMPARE(f.messages().size(), 1);
        QVERIFY(f.messages().first().contains(QStringLiteral("jirka\u263A")));
    }

    // --- The program ends while the session is at work -------------------------

    void anEndingProgramStopsTheLoginQuietly_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("loggedIn");
        // when names the request or moment whose hook requests the quit. index -1 logs in the
        // chosen account, and 2 adds a new account in slot 2.
        QTest::newRow("during the session check") << "check" << -1 << false;
        QTest::newRow("during the login with the remembered password") << "login" << -1 << false;
        QTest::newRow("while the login dialog is up") << "dialog" << -1 << false;
        QTest::newRow("while the refusal is shown") << "refusal" << -1 << false;
        QTest::newRow("during a new account's second check") << "check" << 2 << false;
        // The login itself went through; only the figures are missing.
        QTest::newRow("during the figures after the login") << "limit" << -1 << true;
    }
    void anEndingProgramStopsTheLoginQuietly() {
        QFETCH(QString, when);
        QFETCH(int, index);
        QFETCH(bool, loggedIn);
        Fixture f;
        f.endsWhenAsked();
        const auto end = [&](const platform::HttpRequest&) { f.seams.application.requestQuit(); };
        // The session-check rows need no password; every other chosen-account row logs in with a
        // remembered one.
        if (index < 0 && when != u"check")
            QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        if (when == u"check" && index < 0) {
            f.loggedInAs("jirka", "abc");
            // With an earlier 200, a check with no response would keep the session; the expected
            // false shows that an aborted check drops it instead.
            f.test.setLastStatus(200);
            f.test.onSend = end;
        } else if (when == u"check") {
            f.windows.answers.enqueue(Answer{"novy", "pw", false});
            f.login.answerWith({session("nova")});
            f.test.setLastStatus(200); // an earlier check answered 200
            f.test.onSend = end;
        } else if (when == u"login") {
            f.login.onSend = end;
            f.login.answerWith({session("s1")});
        } else if (when == u"dialog") {
            f.login.answerWith({refusal(), session("s1")});
            // The quit comes when the dialog is asked after the refusal; the queued answer is
            // there to show that no second POST is sent.
            f.windows.onAsk = [&] { f.seams.application.requestQuit(); };
            f.windows.answers.enqueue(Answer{"jirka", "nove", false});
        } else if (when == u"refusal") {
            f.login.answerWith({refusal()});
            f.seams.messages.onShow = [&](const platform::Message&) {
                f.seams.application.requestQuit();
            };
        } else if (when == u"limit") {
            f.login.answerWith({session("s1")});
            f.limit.onSend = end;
            f.limit.answerWith({FakeAnswer::ok("1 2")});
        }

        QCOMPARE(f.session.PrihlasUzivatele(index < 0 ? LoginTarget::chosenAccount()
                                                      : LoginTarget::newAccount(index)),
                 loggedIn);
        QCOMPARE(f.state.Sessid.isEmpty(), !loggedIn);

        // No message beyond what the service really answered, no new dialog,
        // no second attempt, no figures.
        const QStringList expected =
            when == u"refusal" || when == u"dialog" ? QStringList{kRefused} : QStringList();
        // Only the rows where the service really refused show the refusal; an ending program adds
        // neither the connection message nor the limit message.
        QCOMPARE(f.messages(), expected);
        QCOMPARE(f.windows.asked.size(), when == u"dialog" || index >= 0 ? 1 : 0);
        // Each client gets at most one request, because the quit stops any retry and any further
        // login.
        QVERIFY(f.login.requests.size() <= 1);
        QVERIFY(f.test.requests.size() <= 1);
        QVERIFY(f.limit.requests.size() <= 1);
        QVERIFY(!f.windows.events.join(' ').contains(QStringLiteral("reload link")));
        QVERIFY(!f.windows.events.contains(QStringLiteral("hidden")));
        // The figures stay at -1, the unknown value, in every row, because no limit answer is
        // applied once the quit is requested.
        QCOMPARE(f.state.DatovyLimitCelkem, -1);
        QVERIFY(!f.seams.cursor.hourglass);
    }

    void anEndingProgramFetchesNoFiguresAndShowsNoReloadLink() {
        Fixture f;
        f.endsWhenAsked();
        f.loggedInAs("jirka", "abc");
        f.state.DatovyLimitCelkem = 20;
        // Quitting during a fetch on an existing session keeps the old figures and the footer,
        // shows nothing, and still releases the busy frame.
        f.limit.onSend = [&](const platform::HttpRequest&) { f.seams.application.requestQuit(); };
        f.limit.answerWith({FakeAnswer::ok("1 2")});

        QVERIFY(!f.session.NactiDatovyLimit());

        QCOMPARE(f.messages(), QStringList());
        QCOMPARE(f.windows.events, QStringList()); // the footer stays as it was
        QCOMPARE(f.limit.requests.size(), 1);
        QCOMPARE(f.state.DatovyLimitCelkem, 20);
        QVERIFY(!f.window.busy);
    }

    // --- The data limit -------------------------------------------------------------

    void theLimitAnswerAndTheFooter_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("transferred");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("footer");
        const QString caption = QStringLiteral(
            "V těchto 15 dnech bylo přeneseno %1 MB z datového limitu, který je %2 MB. [%3]");
        // Colour rule from the rows: red when transferred is at or above the limit, 0 of 0
        // included; blue below it, negative values and values read as zero included.
        QTest::newRow("below the limit") << QByteArray("1048576 2097152") << true << 1048576
                                         << 2097152 << caption.arg("1.00", "2.00", "blue");
        QTest::newRow("at the limit") << QByteArray("2097152 2097152") << true << 2097152 << 2097152
                                      << caption.arg("2.00", "2.00", "red");
        QTest::newRow("two zeros")
            << QByteArray("0 0") << true << 0 << 0 << caption.arg("0.00", "0.00", "red");
        // Any run of blanks, tabs and line breaks separates tokens and may lead or trail; 123
        // bytes rounds to 0.00 MB.
        QTest::newRow("line break after") << QByteArray("123 456\r\n") << true << 123 << 456
                                          << caption.arg("0.00", "0.00", "blue");
        QTest::newRow("runs of blanks and tabs")
            << QByteArray("\t 1536000 \n\n 1048576000 ") << true << 1536000 << 1048576000
            << caption.arg("1.46", "1000.00", "blue");
        // A bad token reads as 0, as dataLimitNumber does, yet the answer still counts. Only a
        // token count other than two rejects it, hides the footer and leaves both figures at -1.
        QTest::newRow("not a number") << QByteArray("abc 1048576") << true << 0 << 1048576
                                      << caption.arg("0.00", "1.00", "blue");
        QTest::newRow("beyond 32 bits")
            << QByteArray("4294967296 5") << true << 0 << 5 << caption.arg("0.00", "0.00", "blue");
        QTest::newRow("negative") << QByteArray("-1048576 10") << true << -1048576 << 10
                                  << caption.arg("-1.00", "0.00", "blue");
        QTest::newRow("one token") << QByteArray("123") << false << -1 << -1 << "hidden";
        QTest::newRow("three tokens") << QByteArray("1 2 3") << false << -1 << -1 << "hidden";
        QTest::newRow("an error page") << QByteArray("<html><body>Chyba serveru 500</body></html>")
                                       << false << -1 << -1 << "hidden";
        QTest::newRow("empty") << QByteArray() << false << -1 << -1 << "hidden";
        // The first token is 1 followed by a zero byte, which is not a plain number, so it reads
        // as 0 while the second token still gives 2.
        QTest::newRow("a zero byte is no separator")
            << QByteArray("1\0 2", 4) << true << 0 << 2 << caption.arg("0.00", "0.00", "blue");
    }
    void theLimitAnswerAndTheFooter() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, result);
        QFETCH(int, transferred);
        QFETCH(int, limit);
        QFETCH(QString, footer);
        Fixture f;
        f.loggedInAs("jirka", "abc");
        f.limit.answerWith({FakeAnswer::ok(answer)});

        QCOMPARE(f.session.NactiDatovyLimit(), result);
        QCOMPARE(f.state.DatovyLimitPreneseno, transferred);
        QCOMPARE(f.state.DatovyLimitCelkem, limit);
        QCOMPARE(f.windows.events, QStringList{footer});
        QCOMPARE(f.messages(), QStringList());
        // Every fetch runs inside the busy frame, whatever the answer: the window's state is saved
        // first and unlocked last.
        QCOMPARE(f.window.events.first(), QStringLiteral("save"));
        QCOMPARE(f.window.events.last(), QStringLiteral("unlock"));
    }

    void aLimitThatCannotBeFetchedBecomesTheReloadLink() {
        Fixture f;
        f.loggedInAs("jirka", "abc");
        f.state.DatovyLimitPreneseno = 10;
        f.state.DatovyLimitCelkem = 20;
        // Both attempts get 500, so the request is retried once. Then the message is shown and the
        // footer becomes a reload link with the same text, with the old figures kept.
        f.limit.answerWith({FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)});

        QVERIFY(!f.session.NactiDatovyLimit());

        QCOMPARE(f.messages(), QStringList{kNoLimit});
        QCOMPARE(f.windows.events, QStringList{"reload link: " + kNoLimit});
        QCOMPARE(f.state.DatovyLimitPreneseno, 10); // the figures stay
        QCOMPARE(f.state.DatovyLimitCelkem, 20);
        // The link turned up while the window was still busy.
        QVERIFY(!f.window.busy);
    }

    // The service answers the figures' request, but not with the figures:
    // when the check says the session is over, a new login fetches them.
    void aLimitRefusedForAnEndedSessionLogsInAgain_data() {
        QTest::addColumn<FakeAnswer>("refusal");
        QTest::addColumn<FakeAnswer>("check");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("sessid");
        QTest::addColumn<QStringList>("messages");
        // Two refused limit answers, the retry included, lead to the check. If the check also
        // refuses, a login with the remembered password makes a new session, whose fetch takes the
        // third answer. If the check gets 200, the session stays and the fetch fails with the
        // message.
        QTest::newRow("403, the session is over")
            << FakeAnswer::withStatus(403) << FakeAnswer::withStatus(403) << true << "nova"
            << QStringList();
        QTest::newRow("sent to the login, the session is over")
            << FakeAnswer::redirect("/~guest~/login/") << FakeAnswer::redirect("/~guest~/login/")
            << true << "nova" << QStringList();
        QTest::newRow("403, but the session still works")
            << FakeAnswer::withStatus(403) << FakeAnswer::ok() << false << "abc"
            << QStringList{kNoLimit};
    }
    void aLimitRefusedForAnEndedSessionLogsInAgain() {
        QFETCH(FakeAnswer, refusal);
        QFETCH(FakeAnswer, check);
        QFETCH(bool, result);
        QFETCH(QString, sessid);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        f.loggedInAs("jirka", "abc");
        f.limit.answerWith({refusal, refusal, FakeAnswer::ok("1 2")});
        f.test.answerWith({check});
        f.login.answerWith({session("nova")});

        QCOMPARE(f.session.NactiDatovyLimit(), result);

        QCOMPARE(f.state.Sessid, sessid);
        QCOMPARE(f.messages(), messages);
        QCOMPARE(f.test.log, (QStringList{"close", "GET /abc/export/init.php"}));
        QCOMPARE(f.windows.asked, QStringList()); // the remembered password
        if (result) {
            QCOMPARE(f.limit.log.last(), QStringLiteral("GET /nova/export/limit.php"));
            QCOMPARE(f.state.DatovyLimitCelkem, 2);
            QVERIFY(f.windows.events.contains(QStringLiteral("logged in jirka")));
        } else {
            QCOMPARE(f.windows.events, QStringList{"reload link: " + kNoLimit});
            QVERIFY(f.login.log.isEmpty());
        }
        QVERIFY(!f.window.busy);
    }

    void aServiceThatRefusesEveryNewSessionLogsInOnlyOnce() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        f.loggedInAs("jirka", "abc");
        const FakeAnswer refused = FakeAnswer::withStatus(403);
        // Every session is refused, yet only one check and one re-login run. The second queued
        // session is never used, and the fetch ends with the message and unknown figures.
        f.limit.answerWith({refused, refused, refused, refused});
        f.test.answerWith({refused});
        f.login.answerWith({session("nova"), session("dalsi")});

        QVERIFY(!f.session.NactiDatovyLimit());

        QCOMPARE(f.login.requests.size(), 1);
        QCOMPARE(f.test.requests.size(), 1);
        QCOMPARE(f.messages(), QStringList{kNoLimit});
        QCOMPARE(f.state.DatovyLimitCelkem, -1);
        QVERIFY(f.session.failureReported());
    }

    // A new login that succeeds but whose own fetch brings no figures leaves
    // them unknown: the fetch failed, whatever the login's result, and only
    // a failure that has been told is reported as told.
    void aNewLoginWithoutFiguresIsNoFetch_data() {
        QTest::addColumn<bool>("renewal"); // else the fetch starts without a session
        QTest::addColumn<FakeAnswer>("figures");
        QTest::addColumn<QStringList>("messages");
        const FakeAnswer unreadable = FakeAnswer::ok("<html>chyba</html>");
        const FakeAnswer failed = FakeAnswer::withStatus(500);
        QTest::newRow("renewal, the fetch fails") << true << failed << QStringList{kNoLimit};
        QTest::newRow("renewal, an answer without figures") << true << unreadable << QStringList();
        QTest::newRow("no session, the fetch fails") << false << failed << QStringList{kNoLimit};
        QTest::newRow("no session, an answer without figures")
            << false << unreadable << QStringList();
    }
    void aNewLoginWithoutFiguresIsNoFetch() {
        QFETCH(bool, renewal);
        QFETCH(FakeAnswer, figures);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        if (renewal) {
            f.loggedInAs("jirka", "abc");
            // These refusals must be used before the figures queued below; the test depends on
            // answerWith adding to the queue rather than replacing it.
            f.limit.answerWith({FakeAnswer::withStatus(403), FakeAnswer::withStatus(403)});
            f.test.answerWith({FakeAnswer::withStatus(403)});
        }
        f.limit.answerWith({figures, figures});
        f.login.answerWith({session("nova")});

        QVERIFY(!f.session.NactiDatovyLimit());

        QCOMPARE(f.state.Sessid, QStringLiteral("nova")); // the login itself held
        QCOMPARE(f.state.DatovyLimitCelkem, -1);
        QCOMPARE(f.state.DatovyLimitPreneseno, -1);
        QCOMPARE(f.messages(), messages);
        // failureReported is true exactly when a message was shown: a 500 twice reports, while an
        // unreadable 200 stays silent.
        QCOMPARE(f.session.failureReported(), !messages.isEmpty());
    }

    // Adding an account logs in the new one; a refused figures' request then
    // must not log in the chosen account, whose nick the dialog would store
    // beside the new password.
    void addingAnAccountNeverLogsInTheChosenOne() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        f.windows.answers.enqueue(Answer{"novy", "pw", false});
        f.login.answerWith({session("nova"), session("jirkova")});
        // The check's second answer (403) and the second session would expose a check or a login
        // for the chosen account; the test sees only one POST and one check.
        f.test.answerWith({FakeAnswer::ok(), FakeAnswer::withStatus(403)});
        f.limit.answerWith(
            {FakeAnswer::withStatus(403), FakeAnswer::withStatus(403), FakeAnswer::ok("1 2")});

        QVERIFY(f.session.PrihlasUzivatele(LoginTarget::newAccount(2)));

        QCOMPARE(f.login.requests.size(), 1);
        QCOMPARE(f.login.requests.first().body, Fixture::loginBody("novy", "pw"));
        QCOMPARE(f.state.Prezdivka, QStringLiteral("novy"));
        QCOMPARE(f.state.Sessid, QStringLiteral("nova"));
        QCOMPARE(f.test.requests.size(), 1); // the new session's check only
        QCOMPARE(f.messages(), QStringList{kNoLimit});
        QCOMPARE(f.state.DatovyLimitCelkem, -1);
    }

    // A figures' request that got no answer at all says nothing about the
    // session, whatever the client's earlier answer was.
    void onlyTheFetchsOwnAnswerCanEndTheSession() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        f.loggedInAs("jirka", "abc");
        // The client's previous answer was 403, yet two attempts without an answer run neither the
        // check nor a login: only a status from this fetch can end the session.
        f.limit.setLastStatus(403);
        f.limit.answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});

        QVERIFY(!f.session.NactiDatovyLimit());

        QVERIFY(f.test.log.isEmpty());
        QVERIFY(f.login.log.isEmpty());
        QCOMPARE(f.state.Sessid, QStringLiteral("abc"));
        QCOMPARE(f.messages(), QStringList{kNoLimit});
        QVERIFY(f.session.failureReported());
    }

    void theLimitWithoutASessionLogsInInstead() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(0, QStringLiteral("heslo")).isEmpty());
        f.login.answerWith({session("s1")});
        f.limit.answerWith({FakeAnswer::ok("5 10")});
        // Without a session the fetch first logs in with the remembered password, then fetches
        // with the new session id.
        QVERIFY(f.session.NactiDatovyLimit());
        QCOMPARE(f.limit.log, (QStringList{"close", "GET /s1/export/limit.php"}));
        QCOMPARE(f.state.DatovyLimitCelkem, 10);

        // A fresh fixture has no session and no remembered password, so the dialog is asked, gets
        // no answer and cancels. No limit request goes out, and failureReported stays false.
        Fixture cancelled;
        QVERIFY(!cancelled.session.NactiDatovyLimit());
        QVERIFY(cancelled.limit.log.isEmpty());
        QVERIFY(!cancelled.session.failureReported()); // the user chose it
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
