/*
 * Runs the transfer rule against a local scripted HTTP server through the real curl client, one
 * scenario per slot: a reset connection retried, repeated server errors, a redirect taken as
 * success or as failure, an empty login answer, and the status line while busy. Each test queues
 * the server's exchanges, builds the client over ScriptedSeams' pump and calls transfer. It then
 * checks the result and the messages shown, and some tests also check the client's log or the
 * requests the server recorded.
 */
#include "platform/http/curl_http_client.h"
#include "service/busy_frame.h"
#include "service/service_requests.h"
#include "service/service_texts.h"
#include "service/transfer_rule.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/test_http_server.h"

#include <QTest>

using platform::CurlHttpClient;
using platform::HttpRequest;
using testing_support::ScriptedExchange;
using testing_support::ScriptedSeams;
using testing_support::TestHttpServer;

namespace {

// The real client, with its closes and sends written down in order.
class LoggingClient final : public platform::HttpClient {
public:
    // Holds a reference, so the wrapped client must outlive the wrapper; each test builds it right
    // after the client it wraps.
    explicit LoggingClient(platform::HttpClient& inner) : inner_(inner) {}

    // Copies this wrapper's onRedirect onto the wrapped client before every send, so a handler set
    // on the wrapper takes effect; the request is logged before it goes out, so a failed send
    // still appears.
    platform::HttpOutcome send(const HttpRequest& request) override {
        log.append(request.describe());
        inner_.onRedirect = onRedirect;
        return inner_.send(request);
    }
    // Logged as the bare word close, which the tests compare in order with the logged requests.
    std::optional<QString> closeConnection() override {
        log.append(QStringLiteral("close"));
        return inner_.closeConnection();
    }
    int lastStatus() const override { return inner_.lastStatus(); }
    bool isBusy() const override { return inner_.isBusy(); }
    const platform::HttpClientSettings& settings() const override { return inner_.settings(); }
    void setContentType(const QByteArray& contentType) override {
        inner_.setContentType(contentType);
    }

    QStringList log;

private:
    platform::HttpClient& inner_;
};

// Aims the client at the test server's host and port with five-second connect and stall limits,
// leaving every other setting at its default.
platform::HttpClientSettings settingsFor(const TestHttpServer& server) {
    platform::HttpClientSettings settings;
    settings.host = server.hostAndPort();
    settings.limits.connectTimeout = std::chrono::seconds(5);
    settings.limits.stallTimeout = std::chrono::seconds(5);
    return settings;
}

} // namespace

class TestTransferOverHttp : public QObject {
    Q_OBJECT

private slots:
    void resetThenSuccessIsRepeatedSilently();
    void twoServerErrorsGiveOneMessage();
    void newAlbumTakesA302AsSuccess();
    void sessionCheckFailsOnARedirect();
    void emptyLoginAnswerEndsTheWait();
    void statusLineDuringAndAfterARealRequest();
};

// The server resets the first connection and answers the second: the log shows a close before each
// GET, so the retry starts on a fresh connection, the server sees two identical requests, and no
// message is shown.
void TestTransferOverHttp::resetThenSuccessIsRepeatedSilently() {
    TestHttpServer server;
    server.enqueue({ScriptedExchange::reset(), ScriptedExchange::reply(200, "5 Dovolená")});
    ScriptedSeams seams;
    CurlHttpClient curl(settingsFor(server), seams.pump);
    LoggingClient client(curl);

    const TransferResult result = transfer(client, HttpRequest::get("/export/alba.php?nick=jirka"),
                                           service_requests::albumList(), seams.messages);

    QVERIFY(result.succeeded);
    QCOMPARE(result.body, QByteArray("5 Dovolená"));
    QCOMPARE(result.attempts, 2);
    QVERIFY(seams.messages.shown.isEmpty());
    QCOMPARE(client.log, QStringList({"close", "GET /export/alba.php?nick=jirka", "close",
                                      "GET /export/alba.php?nick=jirka"}));
    QCOMPARE(server.requestCount(), 2);
    QCOMPARE(server.requests().at(0), server.requests().at(1));
}

// Two 500 replies: the log has a close only before the first GET, so the second try reuses the
// connection; the failure yields exactly one message with the category wording, and lastStatus
// keeps the final 500.
void TestTransferOverHttp::twoServerErrorsGiveOneMessage() {
    TestHttpServer server;
    server.enqueue({ScriptedExchange::reply(500), ScriptedExchange::reply(500)});
    ScriptedSeams seams;
    CurlHttpClient curl(settingsFor(server), seams.pump);
    LoggingClient client(curl);

    const TransferResult result = transfer(client, HttpRequest::get("/export/kategorie.php"),
                                           service_requests::categoryList(), seams.messages);

    QVERIFY(!result.succeeded);
    QVERIFY(result.body.isEmpty());
    QCOMPARE(client.log,
             QStringList({"close", "GET /export/kategorie.php", "GET /export/kategorie.php"}));
    QCOMPARE(seams.messages.shown.size(), 1);
    QCOMPARE(seams.messages.shown[0].caption, QStringLiteral("Chyba"));
    QCOMPARE(seams.messages.shown[0].text,
             QStringLiteral("Nepodařilo se navázat spojení se serverem pro získání informace o "
                            "kategoriích."));
    QCOMPARE(curl.lastStatus(), 500);
}

// The handler marks the client Completed and returns false; the single 302 then counts as success
// and only one request reaches the server, so the redirect target is never fetched.
void TestTransferOverHttp::newAlbumTakesA302AsSuccess() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::redirect("http://www.snimora.cz/abc/alba.php"));
    ScriptedSeams seams;
    platform::HttpClientSettings settings = settingsFor(server);
    settings.contentType = "application/x-www-form-urlencoded";
    CurlHttpClient client(settings, seams.pump);
    client.onRedirect = [&client](const QByteArray&) {
        client.Tag = platform::CompletionState::Completed;
        return false;
    };

    const TransferResult result =
        transfer(client, HttpRequest::postLines("/abc/ealbum.php", {"nazev=Hory"}),
                 service_requests::newAlbum(), seams.messages);
    waitForCompletion(client);

    QVERIFY(result.succeeded);
    QVERIFY(seams.messages.shown.isEmpty());
    QCOMPARE(client.Tag, platform::CompletionState::Completed);
    QCOMPARE(server.requestCount(), 1);
}

// One client runs the same session check twice: the 200 succeeds, then the 302 fails after one
// attempt without a message, with lastStatus reporting each status in turn.
void TestTransferOverHttp::sessionCheckFailsOnARedirect() {
    TestHttpServer server;
    server.enqueue({ScriptedExchange::reply(200, "ok"),
                    ScriptedExchange::redirect("http://www.snimora.cz/~guest~/")});
    ScriptedSeams seams;
    CurlHttpClient client(settingsFor(server), seams.pump);

    const TransferResult valid = transfer(client, HttpRequest::get("/abc/export/init.php"),
                                          service_requests::sessionCheck(), seams.messages);
    QVERIFY(valid.succeeded);
    QCOMPARE(client.lastStatus(), 200);

    const TransferResult expired = transfer(client, HttpRequest::get("/abc/export/init.php"),
                                            service_requests::sessionCheck(), seams.messages);
    QVERIFY(!expired.succeeded);
    QCOMPARE(expired.attempts, 1);
    QCOMPARE(client.lastStatus(), 302);
    QVERIFY(seams.messages.shown.isEmpty());
}

// A 200 with no body: transfer returns with Tag still UnderWay, and only waitForCompletion moves
// it to Completed.
void TestTransferOverHttp::emptyLoginAnswerEndsTheWait() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200));
    ScriptedSeams seams;
    CurlHttpClient client(settingsFor(server), seams.pump);

    transfer(client, HttpRequest::postLines(service_requests::kLoginPath, {"js=0"}),
             service_requests::login(), seams.messages);
    QCOMPARE(client.Tag,
             platform::CompletionState::UnderWay); // under way as far as the answer tells
    waitForCompletion(client);

    QCOMPARE(client.Tag, platform::CompletionState::Completed);
    QVERIFY(seams.messages.shown.isEmpty());
}

// The 150 ms delay makes the pump run while the client is busy; every status seen then must be
// kTalkingToServerText, and once BusyFrame leaves scope the earlier status and a cleared busy flag
// are back.
void TestTransferOverHttp::statusLineDuringAndAfterARealRequest() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, "1048576 2097152").afterDelay(150));
    ScriptedSeams seams;
    testing_support::RecordingEnvironment window;
    window.status = QStringLiteral("Hotovo");
    CurlHttpClient client(settingsFor(server), seams.pump);
    QStringList statusWhilePumping;
    // Records the status only while the client reports busy, so pump calls outside the request add
    // nothing.
    seams.pump.onCall = [&](int) {
        if (client.isBusy())
            statusWhilePumping.append(window.status);
    };

    {
        // The inner block ends BusyFrame's life before the checks, so they see what its destructor
        // leaves behind.
        BusyFrame frame(window, seams.pump);
        transfer(client, HttpRequest::get("/abc/export/limit.php"), service_requests::dataLimit(),
                 seams.messages);
    }

    // A non-empty list proves the pump ran during the request; the count check then needs every
    // entry to be the talking text.
    QVERIFY(!statusWhilePumping.isEmpty());
    QCOMPARE(statusWhilePumping.count(kTalkingToServerText), statusWhilePumping.size());
    QCOMPARE(window.status, QStringLiteral("Hotovo"));
    QVERIFY(!window.busy);
}

QTEST_GUILESS_MAIN(TestTransferOverHttp)
#include "tst_transfer_over_http.moc"
