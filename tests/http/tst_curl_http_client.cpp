/*
 * Tests CurlHttpClient against a local TestHttpServer that replays scripted exchanges and records
 * each raw request, so the bytes sent can be compared exactly. Each test builds settings with
 * settingsFor, makes a client over a ScriptedPump, and sends one or two requests. It then checks
 * the HttpOutcome, lastStatus and the recorded requests. Rows cover request formatting, path
 * escaping, how answers and failures become outcomes with their Czech texts, the timeouts, the
 * busy guard against nested requests, upload progress and the response size cap.
 */
#include "platform/http/curl_http_client.h"
#include "platform/http/curl_transfer.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/test_http_server.h"

#include <QElapsedTimer>
#include <QTest>
#include <curl/curl.h>

using platform::CurlHttpClient;
using platform::HttpClientSettings;
using platform::HttpOutcome;
using platform::HttpRequest;
using testing_support::ScriptedExchange;
using testing_support::ScriptedPump;
using testing_support::TestHttpServer;

// Registers ScriptedExchange as a metatype so it can serve as a QTest data column.
Q_DECLARE_METATYPE(ScriptedExchange)

namespace {

// Points the client at the test server with a 5 s connect timeout and a 10 s stall timeout; tests
// that measure timing override these limits after calling this.
HttpClientSettings settingsFor(const TestHttpServer& server) {
    HttpClientSettings settings;
    settings.host = server.hostAndPort();
    settings.limits.connectTimeout = std::chrono::seconds(5);
    settings.limits.stallTimeout = std::chrono::seconds(10);
    return settings;
}

// The Host line the client is expected to send, built from the server's current host and port.
QByteArray hostLine(const TestHttpServer& server) {
    return "Host: " + server.hostAndPort().toLatin1() + "\r\n";
}

} // namespace

class TestCurlHttpClient : public QObject {
    Q_OBJECT

private slots:
    void getGoesOutExactly();
    void postLinesGoOutExactlyAsHttp10();
    void postBytesCarryTheirOwnContentType();
    void unsafeBytesInThePathAreEscaped_data();
    void unsafeBytesInThePathAreEscaped();
    void answersBecomeOutcomes_data();
    void answersBecomeOutcomes();
    void acceptedRedirectCompletesWithItsLocation();
    void refusedRedirectFailsWithItsStatus();
    void lastStatusIsZeroBeforeAnyResponse();
    void aSilentOrDrippingServerTimesOut_data();
    void aSilentOrDrippingServerTimesOut();
    void theDeadlineGrowsWithTheBody_data();
    void theDeadlineGrowsWithTheBody();
    void pumpRunsWhileWaiting();
    void secondRequestFromInsideTheWaitIsRefused();
    void progressReportsTheBodyBytesSent();
    void oversizedAnswerFails();
    void whichFailuresGotNoAnswer_data();
    void whichFailuresGotNoAnswer();

private:
    // One pump shared by tests that never inspect it; the tests that count pump calls or set
    // onCall make their own, so they start from zero.
    ScriptedPump pump_;
};

// A GET is expected as HTTP/1.1 with fixed User-Agent and Accept lines, then the configured
// headers in their given order, and nothing more.
void TestCurlHttpClient::getGoesOutExactly() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, "ok"));
    HttpClientSettings settings = settingsFor(server);
    settings.headers = {{"Accept-Charset", "windows-1250"}, {"Accept-Encoding", "s"}};
    CurlHttpClient client(settings, pump_);

    const HttpOutcome outcome = client.get("/export/alba.php?nick=jirka");

    QVERIFY(outcome.succeeded);
    QCOMPARE(outcome.body, QByteArray("ok"));
    QCOMPARE(server.requests().value(0),
             "GET /export/alba.php?nick=jirka HTTP/1.1\r\n" + hostLine(server) +
                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                 "Accept: text/html, */*\r\n"
                 "Accept-Charset: windows-1250\r\n"
                 "Accept-Encoding: s\r\n"
                 "\r\n");
}

// A POST of form lines is expected as HTTP/1.0 with the settings' Content-Type, and each line is
// followed by CRLF: the 35-character line plus CRLF gives Content-Length 37.
void TestCurlHttpClient::postLinesGoOutExactlyAsHttp10() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, "x"));
    HttpClientSettings settings = settingsFor(server);
    settings.contentType = "application/x-www-form-urlencoded";
    CurlHttpClient client(settings, pump_);

    // The line already holds its escapes and is sent exactly as given, not escaped again.
    const HttpOutcome outcome =
        client.post("/~guest~/login/index.php", {"js=0&name=Ji%F8%ED&pass=a+b&x=1&y=1"});

    QVERIFY(outcome.succeeded);
    QCOMPARE(server.requests().value(0),
             "POST /~guest~/login/index.php HTTP/1.0\r\n" + hostLine(server) +
                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                 "Accept: text/html, */*\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 37\r\n"
                 "\r\n"
                 "js=0&name=Ji%F8%ED&pass=a+b&x=1&y=1\r\n");
}

// Raw bytes go out unchanged, with the request's own content type instead of the settings' and no
// CRLF added. The gzip-marked reply comes back undecoded even though Accept-Encoding offers gzip.
void TestCurlHttpClient::postBytesCarryTheirOwnContentType() {
    TestHttpServer server;
    // A compressed answer stays as it came: nobody reads the upload's reply.
    server.enqueue(
        ScriptedExchange::reply(200, "\x1f\x8b garbage", {{"Content-Encoding", "gzip"}}));
    HttpClientSettings settings = settingsFor(server);
    settings.headers = {{"Accept-Encoding", "gzip,deflate"}};
    CurlHttpClient client(settings, pump_);
    const QByteArray body("--b\r\n\0\xff\xd8 image\r\n--b--\r\n", 27);

    const HttpOutcome outcome = client.send(HttpRequest::postBytes(
        "/abc/cgi-bin/upload.cgi?sessid=42", body, "multipart/form-data; boundary=b"));

    // QVERIFY2 prints the client's error text if the upload fails.
    QVERIFY2(outcome.succeeded, qPrintable(outcome.errorText));
    QCOMPARE(outcome.body, QByteArray("\x1f\x8b garbage"));
    QCOMPARE(server.requests().value(0),
             "POST /abc/cgi-bin/upload.cgi?sessid=42 HTTP/1.0\r\n" + hostLine(server) +
                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                 "Accept: text/html, */*\r\n"
                 "Accept-Encoding: gzip,deflate\r\n"
                 "Content-Type: multipart/form-data; boundary=b\r\n"
                 "Content-Length: 27\r\n"
                 "\r\n" +
                 body);
}

// Bytes unsafe in a request line are percent-escaped: space, CR, LF, '#' and bytes above 0x7F. An
// existing escape, '~', '/' and dot segments pass unchanged, so the path is neither normalised nor
// escaped twice.
void TestCurlHttpClient::unsafeBytesInThePathAreEscaped_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("requestLine");

    QTest::newRow("space") << QByteArray("/export/alba.php?nick=a b")
                           << QByteArray("GET /export/alba.php?nick=a%20b HTTP/1.1");
    // Escaping CR and LF keeps the injected text inside the request line; the test also checks
    // that no "X-Evil: 1" line appears anywhere.
    QTest::newRow("header injection")
        << QByteArray("/export/alba.php?nick=a\r\nX-Evil: 1")
        << QByteArray("GET /export/alba.php?nick=a%0D%0AX-Evil:%201 HTTP/1.1");
    QTest::newRow("fragment mark") << QByteArray("/export/alba.php?nick=a#b")
                                   << QByteArray("GET /export/alba.php?nick=a%23b HTTP/1.1");
    QTest::newRow("windows-1250 bytes")
        << QByteArray("/export/alba.php?nick=Ji\xf8\xed")
        << QByteArray("GET /export/alba.php?nick=Ji%F8%ED HTTP/1.1");
    QTest::newRow("dot segments stay") << QByteArray("/a/../b/./c?x=%41&y=~/")
                                       << QByteArray("GET /a/../b/./c?x=%41&y=~/ HTTP/1.1");
}

void TestCurlHttpClient::unsafeBytesInThePathAreEscaped() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, requestLine);
    TestHttpServer server;
    // No exchange is scripted; the outcome is ignored and only the recorded request line is
    // compared.
    CurlHttpClient client(settingsFor(server), pump_);

    client.get(path);

    const QByteArray request = server.requests().value(0);
    // The request line is the text up to the first CRLF.
    QCOMPARE(request.left(request.indexOf("\r\n")), requestLine);
    QVERIFY(!request.contains("X-Evil: 1"));
}

// Each row runs as the second request, after a successful 201. That shows whether a failure before
// any status line keeps the earlier status: a reset, a close without a reply and a garbled answer
// leave 201, while the cut-short answer had its 200 status line in and reports 200.
void TestCurlHttpClient::answersBecomeOutcomes_data() {
    QTest::addColumn<ScriptedExchange>("exchange");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("lastStatus");
    QTest::addColumn<QString>("errorText"); // Czech: it may reach a message box
    QTest::addColumn<bool>("noAnswer");

    QTest::newRow("200 with body") << ScriptedExchange::reply(200, "12 34") << true
                                   << QByteArray("12 34") << 200 << QString() << false;
    QTest::newRow("204 empty") << ScriptedExchange::reply(204) << true << QByteArray() << 204
                               << QString() << false;
    // A 500 fails with an empty body although the server sent one, and the error text quotes the
    // status line.
    QTest::newRow("500") << ScriptedExchange::reply(500, "oops") << false << QByteArray() << 500
                         << QStringLiteral("Server odpověděl: HTTP/1.1 500 Internal Server Error")
                         << false;
    // With no onRedirect handler set, a 302 counts as a failure.
    QTest::newRow("redirect without handler")
        << ScriptedExchange::redirect("/elsewhere") << false << QByteArray() << 302
        << QStringLiteral("Server odpověděl: HTTP/1.1 302 Found") << false;
    // Only a reset yields kConnectionResetText; the next row shows that a close without a reply
    // gets a different text even though neither produced an answer.
    QTest::newRow("reset keeps previous status")
        << ScriptedExchange::reset() << false << QByteArray() << 201
        << platform::kConnectionResetText << true;
    QTest::newRow("close without reply is no reset")
        << ScriptedExchange::closeWithoutReply() << false << QByteArray() << 201
        << QStringLiteral("Server ukončil spojení bez odpovědi.") << true;
    QTest::newRow("garbled answer")
        << ScriptedExchange::rawAnswer("hello there\r\n\r\n") << false << QByteArray() << 201
        << QStringLiteral("Odpovědi serveru nelze rozumět.") << false;
    // The header promises 100 bytes of body but only 5 arrive.
    QTest::newRow("answer cut short")
        << ScriptedExchange::rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort")
        << false << QByteArray() << 200 << QStringLiteral("Odpověď serveru nedošla celá.") << false;
}

void TestCurlHttpClient::answersBecomeOutcomes() {
    QFETCH(ScriptedExchange, exchange);
    QFETCH(bool, succeeded);
    QFETCH(QByteArray, body);
    QFETCH(int, lastStatus);
    QFETCH(QString, errorText);
    QFETCH(bool, noAnswer);
    TestHttpServer server;
    // enqueue takes a list that is served in order: the 201 answers /first and the row's exchange
    // answers /second.
    server.enqueue({ScriptedExchange::reply(201, "earlier"), exchange});
    CurlHttpClient client(settingsFor(server), pump_);
    QVERIFY(client.get("/first").succeeded);

    const HttpOutcome outcome = client.get("/second");

    QCOMPARE(outcome.succeeded, succeeded);
    QCOMPARE(outcome.body, body);
    QCOMPARE(client.lastStatus(), lastStatus);
    QCOMPARE(outcome.errorText, errorText);
    // isConnectionReset is expected to be true exactly when the error text is the reset text.
    QCOMPARE(outcome.isConnectionReset(), errorText == platform::kConnectionResetText);
    QCOMPARE(outcome.noAnswer, noAnswer);
    // The client must be free again after every outcome, or the next request would be refused as
    // still running.
    QVERIFY(!client.isBusy());
}

// When onRedirect returns true, the request succeeds with the redirect's own body and status, and
// the location is only reported, never requested.
void TestCurlHttpClient::acceptedRedirectCompletesWithItsLocation() {
    TestHttpServer server;
    server.enqueue(
        ScriptedExchange::redirect("http://www.snimora.cz/abc123/uvod.php?a=1", 302, "moved"));
    CurlHttpClient client(settingsFor(server), pump_);
    QByteArrayList seen;
    client.onRedirect = [&](const QByteArray& location) {
        seen.append(location);
        return true;
    };

    const HttpOutcome outcome = client.post("/~guest~/login/index.php", {"js=0"});

    QVERIFY(outcome.succeeded);
    QCOMPARE(outcome.body, QByteArray("moved"));
    QCOMPARE(seen, QByteArrayList{"http://www.snimora.cz/abc123/uvod.php?a=1"});
    QCOMPARE(client.lastStatus(), 302);
    QCOMPARE(server.requestCount(), 1); // the location is never fetched
}

// When onRedirect returns false, the request fails but keeps 303 in both responseStatus and
// lastStatus, and the handler runs exactly once.
void TestCurlHttpClient::refusedRedirectFailsWithItsStatus() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::redirect("/abc/alba.php", 303));
    CurlHttpClient client(settingsFor(server), pump_);
    int calls = 0;
    client.onRedirect = [&](const QByteArray&) {
        ++calls;
        return false;
    };

    const HttpOutcome outcome = client.post("/abc/ealbum.php", {"x=1"});

    QVERIFY(!outcome.succeeded);
    QCOMPARE(calls, 1);
    QCOMPARE(outcome.responseStatus, 303);
    QCOMPARE(client.lastStatus(), 303);
    QCOMPARE(server.requestCount(), 1);
}

// A server that has already been destroyed leaves a closed port, so the connection is refused
// before any response arrives.
void TestCurlHttpClient::lastStatusIsZeroBeforeAnyResponse() {
    quint16 closedPort = 0;
    {
        // The inner scope ends the server's life, freeing its port before the client connects.
        TestHttpServer gone;
        closedPort = gone.port();
    }
    HttpClientSettings settings;
    // settingsFor needs a live server, so only the host is set and every limit keeps its default.
    settings.host = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    CurlHttpClient client(settings, pump_);

    const HttpOutcome outcome = client.get("/export/init.php");

    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.errorText, QStringLiteral("K serveru se nepodařilo připojit."));
    QVERIFY(outcome.noAnswer);
    QCOMPARE(outcome.responseStatus, 0);
    QCOMPARE(client.lastStatus(), 0);
}

// A server that goes quiet trips the stall rule; one that drips its answer
// is never quiet, and the request's deadline ends it instead.
void TestCurlHttpClient::aSilentOrDrippingServerTimesOut_data() {
    QTest::addColumn<ScriptedExchange>("exchange");
    QTest::addColumn<int>("stallSeconds");
    QTest::addColumn<int>("deadlineSeconds");
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<bool>("noAnswer"); // an answer that began is an answer
    // Stall of 1 s against a deadline of 30 s: finishing within 10 s shows that the stall rule,
    // not the deadline, ended the request.
    QTest::newRow("nothing at all")
        << ScriptedExchange::stall(QByteArray()) << 1 << 30 << 10000 << true;
    // The status line arrived before the silence, so this counts as an answer.
    QTest::newRow("headers then silence")
        << ScriptedExchange::stall("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nsome") << 1 << 30
        << 10000 << false;
    // Eight bytes a second: the stall rule alone would wait about a minute.
    // Not even its status line is in by the deadline: no answer came.
    QTest::newRow("a dripping answer")
        << ScriptedExchange::drip(
               "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" + QByteArray(400, 'x'), 125)
        << 2 << 2 << 15000 << true;
}

// All rows expect the same timeout text; the elapsed time is printed if it exceeds the row's
// bound.
void TestCurlHttpClient::aSilentOrDrippingServerTimesOut() {
    QFETCH(ScriptedExchange, exchange);
    QFETCH(int, stallSeconds);
    QFETCH(int, deadlineSeconds);
    QFETCH(int, withinMs);
    QFETCH(bool, noAnswer);
    TestHttpServer server;
    server.enqueue(exchange);
    HttpClientSettings settings = settingsFor(server);
    settings.limits.stallTimeout = std::chrono::seconds(stallSeconds);
    settings.limits.requestTimeout = std::chrono::seconds(deadlineSeconds);
    CurlHttpClient client(settings, pump_);
    QElapsedTimer timer;
    timer.start();

    const HttpOutcome outcome = client.get("/export/limit.php");

    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.errorText, QStringLiteral("Server neodpověděl včas."));
    QCOMPARE(outcome.noAnswer, noAnswer);
    QVERIFY2(timer.elapsed() < withinMs, qPrintable(QString::number(timer.elapsed())));
}

// Worked numbers: deadline = 1000 ms + bytes × 1000 / 4096. With no body that is 1000 ms, shorter
// than the 2500 ms delay, so the request fails; 24576 bytes give 1000 + 6000 = 7000 ms, so the
// late answer arrives in time.
void TestCurlHttpClient::theDeadlineGrowsWithTheBody_data() {
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("succeeded");
    // An answer 2.5 s late, a deadline of 1 s plus the body at 4 KB a second.
    QTest::newRow("no body: 1 s") << 0 << false;
    QTest::newRow("24 KB: 7 s") << 24 * 1024 << true;
}

void TestCurlHttpClient::theDeadlineGrowsWithTheBody() {
    QFETCH(int, bodyBytes);
    QFETCH(bool, succeeded);
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, "ok").afterDelay(2500));
    HttpClientSettings settings = settingsFor(server);
    settings.limits.requestTimeout = std::chrono::seconds(1);
    // The rate is in bytes per second; these 4096 are the 4 KB in the row names.
    settings.limits.minimumSendRate = 4 * 1024;
    CurlHttpClient client(settings, pump_);

    const HttpOutcome outcome = client.send(HttpRequest::postBytes(
        "/abc/cgi-bin/upload.cgi?sessid=42", QByteArray(bodyBytes, 'x'), "image/jpeg"));

    QCOMPARE(outcome.succeeded, succeeded);
    // The formula is also checked directly on the limits; the expected value uses integer
    // division.
    QCOMPARE(settings.limits.deadlineFor(bodyBytes),
             std::chrono::milliseconds(1000 + qint64(bodyBytes) * 1000 / 4096));
}

// The client runs the pump while it waits. With a 400 ms delay the test expects at least 8 pump
// calls, and isBusy true during at least one of them.
void TestCurlHttpClient::pumpRunsWhileWaiting() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, "late").afterDelay(400));
    ScriptedPump pump;
    CurlHttpClient client(settingsFor(server), pump);
    bool busyDuringPump = false;
    // The flag is OR-ed so that a single busy observation is kept.
    pump.onCall = [&](int) { busyDuringPump = busyDuringPump || client.isBusy(); };

    QVERIFY(client.get("/slow").succeeded);

    QVERIFY2(pump.calls >= 8, qPrintable(QString::number(pump.calls))); // every ~15 ms of 400
    QVERIFY(busyDuringPump);
    QVERIFY(!client.isBusy());
}

// A request made from inside the pump while another waits fails at once with its own text and
// never reaches the server, and the outer request still completes.
void TestCurlHttpClient::secondRequestFromInsideTheWaitIsRefused() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, "first").afterDelay(200));
    ScriptedPump pump;
    CurlHttpClient client(settingsFor(server), pump);
    HttpOutcome nested;
    pump.onCall = [&](int call) {
        // Only on the first pump call, so the nested request is tried once.
        if (call == 1)
            nested = client.get("/nested");
    };

    const HttpOutcome outer = client.get("/outer");

    QVERIFY(outer.succeeded);
    QCOMPARE(outer.body, QByteArray("first"));
    QVERIFY(!nested.succeeded);
    QCOMPARE(nested.errorText, QStringLiteral("Předchozí požadavek ještě neskončil."));
    QCOMPARE(server.requestCount(), 1);
}

// For a 3 MiB upload, onProgress reports counts that never decrease and end at 3145728, the body
// size alone; the headers are not counted, which is why the recorded request is longer than the
// body.
void TestCurlHttpClient::progressReportsTheBodyBytesSent() {
    TestHttpServer server;
    CurlHttpClient client(settingsFor(server), pump_);
    const QByteArray body(3 * 1024 * 1024, 'x');
    QList<qint64> reported;
    client.onProgress = [&](qint64 sent) { reported.append(sent); };

    client.send(HttpRequest::postBytes("/upload", body, "application/octet-stream"));

    QVERIFY(!reported.isEmpty());
    QCOMPARE(reported.last(), body.size());
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    QCOMPARE(server.requests().value(0).size() > body.size(), true);
}

// A 5000-byte reply against a 1000-byte cap fails with an empty body, and the error text names the
// cap.
void TestCurlHttpClient::oversizedAnswerFails() {
    TestHttpServer server;
    server.enqueue(ScriptedExchange::reply(200, QByteArray(5000, 'a')));
    HttpClientSettings settings = settingsFor(server);
    settings.limits.maxResponseBytes = 1000;
    CurlHttpClient client(settings, pump_);

    const HttpOutcome outcome = client.get("/export/alba.php?nick=x");

    QVERIFY(!outcome.succeeded);
    QVERIFY(outcome.body.isEmpty());
    QCOMPARE(outcome.errorText, QStringLiteral("Odpověď serveru je větší než 1000 bajtů."));
}

// The failures of libcurl that mean the service never answered, among them
// those a test server cannot stage here (a name that is not found).
void TestCurlHttpClient::whichFailuresGotNoAnswer_data() {
    // Each row gives a libcurl result code and the HTTP status seen so far, where 0 means no
    // status line arrived.
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("noAnswer");

    QTest::newRow("name not found") << int(CURLE_COULDNT_RESOLVE_HOST) << 0 << true;
    QTest::newRow("proxy not found") << int(CURLE_COULDNT_RESOLVE_PROXY) << 0 << true;
    QTest::newRow("refused") << int(CURLE_COULDNT_CONNECT) << 0 << true;
    QTest::newRow("nothing in time") << int(CURLE_OPERATION_TIMEDOUT) << 0 << true;
    QTest::newRow("closed without a word") << int(CURLE_GOT_NOTHING) << 0 << true;
    QTest::newRow("broke off sending") << int(CURLE_SEND_ERROR) << 0 << true;
    QTest::newRow("broke off receiving") << int(CURLE_RECV_ERROR) << 0 << true;
    // The same receive error counts as an answer once a 200 status has been seen.
    QTest::newRow("broke off in the answer") << int(CURLE_RECV_ERROR) << 200 << false;
    // A timeout after a status line is likewise an answer that came too slowly, not silence.
    QTest::newRow("slow answer") << int(CURLE_OPERATION_TIMEDOUT) << 200 << false;
    // A garbled reply and a failed certificate check count as answers even with status 0.
    QTest::newRow("garbled") << int(CURLE_WEIRD_SERVER_REPLY) << 0 << false;
    QTest::newRow("certificate") << int(CURLE_PEER_FAILED_VERIFICATION) << 0 << false;
    QTest::newRow("too large") << int(CURLE_WRITE_ERROR) << 200 << false;
}

void TestCurlHttpClient::whichFailuresGotNoAnswer() {
    QFETCH(int, result);
    QFETCH(int, status);
    QFETCH(bool, noAnswer);
    // isNoAnswer takes only the result code and the status, so these rows need no server.
    QCOMPARE(platform::isNoAnswer(result, status), noAnswer);
}

QTEST_GUILESS_MAIN(TestCurlHttpClient)
#include "tst_curl_http_client.moc"
