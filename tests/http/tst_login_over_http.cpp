/*
 * Runs Session's login over real CurlHttpClients and libcurl against one scripted TestHttpServer.
 * It checks the exact requests sent and what is left in RunState, the message seam and the dialog
 * record. The LoginOverHttp fixture points every service host at the server, stores one account
 * with a remembered password and hands all the parts to a Session. Each test queues the server's
 * answers, calls PrihlasUzivatele once and inspects the results.
 */
#include "platform/http/curl_http_client.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "service/service_clients.h"
#include "service/session.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/scripted_session_window.h"
#include "tests/support/test_http_server.h"

#include <QTest>

using testing_support::ScriptedExchange;
using testing_support::TestHttpServer;

Q_DECLARE_METATYPE(ScriptedExchange)

namespace {

// The login as the program makes it: the real clients with their headers,
// libcurl, and a scripted server on 127.0.0.1 standing for all three hosts.
struct LoginOverHttp {
    TestHttpServer server;
    testing_support::ScriptedSeams seams;
    platform::CurlHttpClientFactory factory{
        seams.pump, platform::HttpLimits{std::chrono::seconds(5), std::chrono::seconds(3)}};
    ServiceClients clients;
    RunState state;
    testing_support::RecordingEnvironment window;
    // A user who has a remembered password and cancels the dialog if it
    // ever comes.
    testing_support::ScriptedSessionWindow windows;
    platform::MemorySettingsStore store;
    std::unique_ptr<platform::SecretSealer> sealer = platform::makeRunOnlySealer();
    // accounts reads store and sealer when it is built, so both must be declared before it;
    // members are initialised in declaration order.
    AccountStore accounts{store, *sealer};
    ServiceHosts hosts;
    std::unique_ptr<Session> session;

    LoginOverHttp() {
        const QString host = server.hostAndPort();
        // All four hosts are the same local server, so every client's requests land in one ordered
        // record.
        hosts = {host, host, host, host};
        clients = createServiceClients(factory, hosts);
        // A name with non-ASCII letters and a password holding '&' and a space exercise the form
        // escaping in the POST body.
        accounts.appendAccount(0, QStringLiteral("Jiří"));
        accounts.rememberPassword(0, QStringLiteral("a&b c"));
        // Session is built last from references to the parts above, so it is held in a unique_ptr
        // and created in the constructor body.
        session = std::make_unique<Session>(Session::Parts{state, window, windows, seams.seams(),
                                                           *clients.HTTPlogin, *clients.HTTPtest,
                                                           *clients.HTTPlimit, accounts, hosts});
    }

    QByteArray hostLine() const { return "Host: " + server.hostAndPort().toLatin1() + "\r\n"; }
    QByteArray location(const QByteArray& path) const {
        return "http://" + server.hostAndPort().toLatin1() + path;
    }
};

// The two header lines every client is expected to send before any configured ones.
const QByteArray kClientHeaders = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                  "Accept: text/html, */*\r\n";

} // namespace

class LoginOverHttpTest : public QObject {
    Q_OBJECT

private slots:
    // Without a session, the login POST comes first. The session id comes from the first path
    // segment of the 302's location and is used in the limit request. The test expects the second
    // number of the reply to become DatovyLimitCelkem.
    void theLoginAndTheFiguresGoOutExactly() {
        LoginOverHttp t;
        t.server.enqueue({ScriptedExchange::redirect(t.location("/s3ss10n/unewest.php"), 302,
                                                     "<html>moved</html>"),
                          ScriptedExchange::reply(200, "1048576 2097152\r\n")});

        QVERIFY(t.session->PrihlasUzivatele());

        // In the password, '&' becomes %26 and the space '+', so it cannot split the form fields;
        // the body ends with CRLF.
        const QByteArray body = "js=0&name=Ji%F8%ED&pass=a%26b+c&x=1&y=1\r\n";
        QCOMPARE(t.server.requests().value(0),
                 "POST /~guest~/login/index.php HTTP/1.0\r\n" + t.hostLine() + kClientHeaders +
                     "Content-Type: application/x-www-form-urlencoded\r\n"
                     "Content-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QCOMPARE(t.server.requests().value(1), "GET /s3ss10n/export/limit.php HTTP/1.1\r\n" +
                                                   t.hostLine() + kClientHeaders + "\r\n");
        QCOMPARE(t.server.requestCount(), 2); // the redirect is not followed
        QCOMPARE(t.state.Sessid, QStringLiteral("s3ss10n"));
        QCOMPARE(t.state.DatovyLimitCelkem, 2097152);
        QCOMPARE(t.seams.messages.texts(), QStringList());
    }

    // With a nick and a session id already set, only the init check for that session is sent, and
    // no login.
    void aWorkingSessionIsOnlyChecked() {
        LoginOverHttp t;
        t.state.Prezdivka = QStringLiteral("Jiří");
        t.state.Sessid = QStringLiteral("abc");
        t.server.enqueue(ScriptedExchange::reply(200, "init"));

        QVERIFY(t.session->PrihlasUzivatele());

        QCOMPARE(t.server.requests(), QByteArrayList{"GET /abc/export/init.php HTTP/1.1\r\n" +
                                                     t.hostLine() + kClientHeaders + "\r\n"});
    }

    // The check is redirected, so the stale session is dropped and a login follows. Its redirect
    // back to the login page with an error leads to the refusal message and one dialog, which the
    // scripted user cancels.
    void aRefusalAsksAgainAndARedirectedCheckDropsTheSession() {
        LoginOverHttp t;
        t.state.Prezdivka = QStringLiteral("Jiří");
        t.state.Sessid = QStringLiteral("stara");
        t.server.enqueue(
            {ScriptedExchange::redirect("/export/login.php"),
             ScriptedExchange::redirect(t.location("/~guest~/login/index.php?chyba=1"))});

        QVERIFY(!t.session->PrihlasUzivatele());

        QCOMPARE(t.server.requestCount(), 2);
        QCOMPARE(t.seams.messages.texts(), QStringList{Session::kLoginRefused});
        QCOMPARE(t.windows.asked.size(), 1);
        QVERIFY(t.state.Sessid.isEmpty());
    }

    // Each row is a pair of failing answers; in the stalled row the server sends a status line and
    // then goes quiet.
    void aLoginServerThatFailsGivesOneMessage_data() {
        QTest::addColumn<ScriptedExchange>("first");
        QTest::addColumn<ScriptedExchange>("second");
        QTest::newRow("reset twice") << ScriptedExchange::reset() << ScriptedExchange::reset();
        QTest::newRow("500 twice")
            << ScriptedExchange::reply(500, "err") << ScriptedExchange::reply(500, "err");
        QTest::newRow("closed without a reply, twice")
            << ScriptedExchange::closeWithoutReply() << ScriptedExchange::closeWithoutReply();
        QTest::newRow("stalls, then 500")
            << ScriptedExchange::stall("HTTP/1.1 302 Found\r\n") << ScriptedExchange::reply(500);
    }
    // Both attempts fail, yet the user sees exactly one message and no dialog, and no session id
    // is kept; a request count of 2 shows the login was tried twice.
    void aLoginServerThatFailsGivesOneMessage() {
        QFETCH(ScriptedExchange, first);
        QFETCH(ScriptedExchange, second);
        LoginOverHttp t;
        t.server.enqueue({first, second});

        QVERIFY(!t.session->PrihlasUzivatele());

        QCOMPARE(t.seams.messages.texts(),
                 QStringList{"Nepodařilo se navázat spojení se serverem pro přihlášení."});
        QCOMPARE(t.server.requestCount(), 2);
        QCOMPARE(t.windows.asked.size(), 0);
        QVERIFY(t.state.Sessid.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LoginOverHttpTest)
#include "tst_login_over_http.moc"
