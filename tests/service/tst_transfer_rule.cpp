/*
 * Tests how transfer() handles a request: how many attempts it makes, when it closes the
 * connection, which error messages it shows and what result it returns. Each test fills a
 * FakeHttpClient with queued answers and, where needed, close failures. It then runs transfer()
 * with a policy from service_requests and a ScriptedMessageBoxes. Last, it compares the client's
 * log of closes and requests, the shown boxes, the TransferResult fields, the client's Tag after
 * waitForCompletion and its last status.
 */
#include "service/service_requests.h"
#include "service/service_texts.h"
#include "service/transfer_rule.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"

#include <QTest>

using platform::CompletionState;
using platform::HttpRequest;
using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::ScriptedMessageBoxes;

// Registers FakeAnswer with the meta-type system so that QList<FakeAnswer> can be a QTest data
// column and be read back with QFETCH.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// Maps a data-row name to its policy; any name not matched, "sessionCheck" included, falls through
// to the session check.
TransferPolicy policyNamed(const QString& name) {
    if (name == "login")
        return service_requests::login();
    if (name == "albumList")
        return service_requests::albumList();
    if (name == "newAlbum")
        return service_requests::newAlbum();
    return service_requests::sessionCheck();
}

// The two handlers the service's clients have: the login takes the redirect,
// the new album only notes it.
void installRedirectHandler(FakeHttpClient& client, const QString& policy) {
    if (policy == "login") {
        // Both handlers set Tag to Completed, so waitForCompletion returns after a redirect; only
        // the returned flag differs. Other policies leave onRedirect as it was.
        client.onRedirect = [&client](const QByteArray&) {
            client.Tag = CompletionState::Completed;
            return true;
        };
    } else if (policy == "newAlbum") {
        client.onRedirect = [&client](const QByteArray&) {
            client.Tag = CompletionState::Completed;
            return false;
        };
    }
}

// The expected texts are read from the same policies transfer() uses, so a change to a message
// does not break the rows.
const QString kAlbumsMessage = service_requests::albumList().failureMessage;
const QString kLoginMessage = service_requests::login().failureMessage;
const QString kNewAlbumMessage = service_requests::newAlbum().failureMessage;

} // namespace

class TestTransferRule : public QObject {
    Q_OBJECT

private slots:
    void attemptsClosesAndMessages_data();
    void attemptsClosesAndMessages();
    void failedCloseIsShownAndTheRequestGoesAhead();
    void failedCloseAfterAResetIsIgnored();
    void messageComesAfterTheLastAttempt();
    void anAbortedRequestEndsWithoutRepeatOrMessage_data();
    void anAbortedRequestEndsWithoutRepeatOrMessage();
    void noAnswerIsTheLastAttempts_data();
    void noAnswerIsTheLastAttempts();
};

// earlierStatus is set as the client's last status before transfer(). log lists "close" and
// request lines in the order the client saw them. lastStatus is the client's status after the
// whole run.
void TestTransferRule::attemptsClosesAndMessages_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QList<FakeAnswer>>("answers");
    QTest::addColumn<int>("earlierStatus");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<CompletionState>(
        "tag"); // after the wait; Completed for requests that do not use it
    QTest::addColumn<int>("lastStatus");

    // Request lines as the fake client logs them: the method, then the path; POST rows all use the
    // test's "/p" path.
    const QString get = "GET /export/alba.php?nick=jirka";
    const QString post = "POST /p";
    const QString close = "close";

    // Even a fresh client gets one close before the first send.
    QTest::newRow("first attempt succeeds")
        << "albumList" << QList<FakeAnswer>{FakeAnswer::ok("1 A")} << 0 << QStringList{close, get}
        << QStringList() << true << QByteArray("1 A") << CompletionState::Completed << 200;
    // A reset drops the connection, so a close comes before the repeat, and the success on the
    // second attempt shows no message.
    QTest::newRow("reset then success: closed, repeated, nothing shown")
        << "albumList" << QList<FakeAnswer>{FakeAnswer::reset(), FakeAnswer::ok("1 A")} << 0
        << QStringList{close, get, close, get} << QStringList() << true << QByteArray("1 A")
        << CompletionState::Completed << 200;
    // A 500 is still an answer: the second attempt goes out without a close, and one message
    // follows the last failure.
    QTest::newRow("500 twice: no close between, one message")
        << "albumList"
        << QList<FakeAnswer>{FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)} << 0
        << QStringList{close, get, get} << QStringList{kAlbumsMessage} << false << QByteArray()
        << CompletionState::Completed << 500;
    QTest::newRow("no answer, then success")
        << "albumList" << QList<FakeAnswer>{FakeAnswer::noResponse(), FakeAnswer::ok("x")} << 0
        << QStringList{close, get, get} << QStringList() << true << QByteArray("x")
        << CompletionState::Completed << 200;
    // earlierStatus 200 is still the last status after two resets, so a reset leaves the status as
    // it was.
    QTest::newRow("reset twice") << "albumList"
                                 << QList<FakeAnswer>{FakeAnswer::reset(), FakeAnswer::reset()}
                                 << 200 << QStringList{close, get, close, get}
                                 << QStringList{kAlbumsMessage} << false << QByteArray()
                                 << CompletionState::Completed << 200;
    // albumList installs no redirect handler, so a 302 counts as a failure, is repeated, and
    // leaves 302 as the last status.
    QTest::newRow("refused redirect of a list is a failure")
        << "albumList" << QList<FakeAnswer>{FakeAnswer::redirect("/x"), FakeAnswer::redirect("/x")}
        << 0 << QStringList{close, get, get} << QStringList{kAlbumsMessage} << false << QByteArray()
        << CompletionState::Completed << 302;

    QTest::newRow("login: accepted redirect completes")
        << "login" << QList<FakeAnswer>{FakeAnswer::redirect("http://h/abc/x")} << 0
        << QStringList{close, post} << QStringList() << true << QByteArray()
        << CompletionState::Completed << 302;
    // A 200 with an empty body still succeeds and leaves Tag Completed.
    QTest::newRow("login: empty answer still ends the wait")
        << "login" << QList<FakeAnswer>{FakeAnswer::ok()} << 0 << QStringList{close, post}
        << QStringList() << true << QByteArray() << CompletionState::Completed << 200;
    // No redirect reaches the handler here, so the Failed tag after the 503 comes from transfer()
    // itself and ends the wait.
    QTest::newRow("login: both attempts fail")
        << "login" << QList<FakeAnswer>{FakeAnswer::noResponse(), FakeAnswer::withStatus(503)} << 0
        << QStringList{close, post, post} << QStringList{kLoginMessage} << false << QByteArray()
        << CompletionState::Failed << 503;

    // newAlbum rows get at most one request each; a 302 succeeds with or without a location.
    QTest::newRow("new album: 302 is success, nothing shown")
        << "newAlbum" << QList<FakeAnswer>{FakeAnswer::redirect("/abc/alba.php")} << 0
        << QStringList{close, post} << QStringList() << true << QByteArray()
        << CompletionState::Completed << 302;
    QTest::newRow("new album: 302 without location is success too")
        << "newAlbum" << QList<FakeAnswer>{FakeAnswer::withStatus(302)} << 0
        << QStringList{close, post} << QStringList() << true << QByteArray()
        << CompletionState::Completed << 302;
    QTest::newRow("new album: answer with a body")
        << "newAlbum" << QList<FakeAnswer>{FakeAnswer::ok("hotovo")} << 0
        << QStringList{close, post} << QStringList() << true << QByteArray("hotovo")
        << CompletionState::Completed << 200;
    QTest::newRow("new album: 500 once, no second attempt")
        << "newAlbum" << QList<FakeAnswer>{FakeAnswer::withStatus(500)} << 0
        << QStringList{close, post} << QStringList{kNewAlbumMessage} << false << QByteArray()
        << CompletionState::Failed << 500;
    // After a reset, newAlbum closes once more but does not repeat; Failed ends the wait and the
    // status stays 0.
    QTest::newRow("new album: reset closes, no second attempt")
        << "newAlbum" << QList<FakeAnswer>{FakeAnswer::reset()} << 0
        << QStringList{close, post, close} << QStringList{kNewAlbumMessage} << false << QByteArray()
        << CompletionState::Failed << 0;
    // The 302 preset as earlierStatus stays as the last status, yet no answer is still a failure
    // with a message.
    QTest::newRow("new album: an earlier 302 does not excuse no answer")
        << "newAlbum" << QList<FakeAnswer>{FakeAnswer::noResponse()} << 302
        << QStringList{close, post} << QStringList{kNewAlbumMessage} << false << QByteArray()
        << CompletionState::Failed << 302;

    // Session-check failures show no message; a redirect fails with 302 as its status, and a reset
    // keeps the earlier 200 with no close after it.
    QTest::newRow("session check: 200 keeps going")
        << "sessionCheck" << QList<FakeAnswer>{FakeAnswer::ok("ok")} << 0 << QStringList{close, get}
        << QStringList() << true << QByteArray("ok") << CompletionState::Completed << 200;
    QTest::newRow("session check: redirect fails silently with its status")
        << "sessionCheck" << QList<FakeAnswer>{FakeAnswer::redirect("/~guest~/")} << 200
        << QStringList{close, get} << QStringList() << false << QByteArray()
        << CompletionState::Completed << 302;
    QTest::newRow("session check: reset, one attempt, no close after")
        << "sessionCheck" << QList<FakeAnswer>{FakeAnswer::reset()} << 200
        << QStringList{close, get} << QStringList() << false << QByteArray()
        << CompletionState::Completed << 200;
}

void TestTransferRule::attemptsClosesAndMessages() {
    QFETCH(QString, policy);
    QFETCH(QList<FakeAnswer>, answers);
    QFETCH(int, earlierStatus);
    QFETCH(QStringList, log);
    QFETCH(QStringList, messages);
    QFETCH(bool, succeeded);
    QFETCH(QByteArray, body);
    QFETCH(CompletionState, tag);
    QFETCH(int, lastStatus);

    FakeHttpClient client;
    client.setLastStatus(earlierStatus);
    for (const FakeAnswer& answer : answers)
        client.answers.enqueue(answer);
    installRedirectHandler(client, policy);
    ScriptedMessageBoxes boxes;
    // login and newAlbum are sent as POSTs with one form line; the other policies are GETs of the
    // album export path.
    const bool isPost = policy == "login" || policy == "newAlbum";
    const HttpRequest request = isPost ? HttpRequest::postLines("/p", {"a=1"})
                                       : HttpRequest::get("/export/alba.php?nick=jirka");

    const TransferResult result = transfer(client, request, policyNamed(policy), boxes);
    // Tag is set by the handler or by transfer() as the request ends; the test waits before
    // comparing it.
    waitForCompletion(client);

    QCOMPARE(client.log, log);
    QCOMPARE(boxes.texts(), messages);
    // Every error box uses the shared error caption and only an Ok button.
    for (const platform::Message& shown : boxes.shown) {
        QCOMPARE(shown.caption, kErrorCaption);
        QCOMPARE(shown.buttons, platform::MessageButtons::Ok);
    }
    QCOMPARE(result.succeeded, succeeded);
    QCOMPARE(result.body, body);
    QCOMPARE(client.Tag, tag);
    QCOMPARE(client.lastStatus(), lastStatus);
    // An empty queue proves that every answer in the row was used, so no expected attempt was
    // skipped.
    QVERIFY(client.answers.isEmpty());
}

// A failed close shows the socket error text as it is, with no icon, and the request is still
// sent.
void TestTransferRule::failedCloseIsShownAndTheRequestGoesAhead() {
    FakeHttpClient client;
    client.closeFailures.enqueue(
        QStringLiteral("Socket Error # 10038\r\nSocket operation on non-socket."));
    client.answers.enqueue(FakeAnswer::ok("1 A"));
    ScriptedMessageBoxes boxes;

    const TransferResult result = transfer(client, HttpRequest::get("/export/kategorie.php"),
                                           service_requests::categoryList(), boxes);

    QVERIFY(result.succeeded);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text,
             QStringLiteral("Socket Error # 10038\r\nSocket operation on non-socket."));
    // The caption is compared literally here, not through kErrorCaption.
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Snimora nahrávač"));
    QCOMPARE(boxes.shown[0].buttons, platform::MessageButtons::Ok);
    QCOMPARE(boxes.shown[0].icon, platform::MessageIcon::None);
    QCOMPARE(client.log, QStringList({"close", "GET /export/kategorie.php"}));
}

void TestTransferRule::failedCloseAfterAResetIsIgnored() {
    FakeHttpClient client;
    // Close failures are taken one per close in order; the second entry belongs to the close after
    // the reset.
    client.closeFailures.enqueue(QString());
    client.closeFailures.enqueue(QStringLiteral("close failed"));
    client.answerWith({FakeAnswer::reset(), FakeAnswer::ok("x")});
    ScriptedMessageBoxes boxes;

    const TransferResult result = transfer(client, HttpRequest::get("/abc/export/limit.php"),
                                           service_requests::dataLimit(), boxes);

    QVERIFY(result.succeeded);
    // One close before each of the two attempts; the failed second close shows nothing, and the
    // repeat still succeeds.
    QCOMPARE(client.closeCount(), 2);
    QVERIFY(boxes.shown.isEmpty());
}

void TestTransferRule::messageComesAfterTheLastAttempt() {
    FakeHttpClient client;
    client.answerWith({FakeAnswer::reset(), FakeAnswer::reset()});
    ScriptedMessageBoxes boxes;
    // -1 stays if no box appears; onShow records how many requests had gone out when the message
    // was shown.
    qsizetype requestsWhenShown = -1;
    boxes.onShow = [&](const platform::Message&) { requestsWhenShown = client.requests.size(); };

    transfer(client, HttpRequest::get("/abc/export/limit.php"), service_requests::dataLimit(),
             boxes);

    // Both attempts were sent before the message, so it reports the final failure and not the
    // first reset.
    QCOMPARE(requestsWhenShown, 2);
    QCOMPARE(boxes.texts(), QStringList{service_requests::dataLimit().failureMessage});
}

void TestTransferRule::anAbortedRequestEndsWithoutRepeatOrMessage_data() {
    QTest::addColumn<bool>("beforeSending");
    QTest::newRow("the program ends while the request waits") << false;
    QTest::newRow("the program has already ended") << true;
}

void TestTransferRule::anAbortedRequestEndsWithoutRepeatOrMessage() {
    QFETCH(bool, beforeSending);
    FakeHttpClient client;
    // With beforeSending true, the abort check holds at once. Otherwise the first send sets
    // ending, so the repeat after the reset is aborted.
    bool ending = beforeSending;
    client.abortWhen = [&] { return ending; };
    client.onSend = [&](const HttpRequest&) { ending = true; }; // the window closes meanwhile
    client.answerWith({FakeAnswer::reset(), FakeAnswer::ok("x")});
    ScriptedMessageBoxes boxes;

    const TransferResult result =
        transfer(client, HttpRequest::postLines(service_requests::kLoginPath, {"js=0"}),
                 service_requests::login(), boxes);
    waitForCompletion(client);

    QVERIFY(result.aborted);
    QVERIFY(!result.succeeded);
    QVERIFY(!result.noAnswer); // the program ends: nothing to wait for
    // The request count tells the two rows apart: 0 when the program had already ended, 1 when it
    // ends during the wait.
    QCOMPARE(client.requests.size(), beforeSending ? 0 : 1);
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(client.Tag, CompletionState::Failed); // the wait ends: the request failed for good
}

// A request the service never answered, as against one it answered with a
// refusal: only the last attempt decides.
void TestTransferRule::noAnswerIsTheLastAttempts_data() {
    QTest::addColumn<QList<FakeAnswer>>("answers");
    QTest::addColumn<bool>("noAnswer");

    // A reset or no response counts as no answer, a 500 or 404 as an answer; "a 500, then nothing"
    // shows that an earlier answer is forgotten.
    QTest::newRow("reset twice") << QList<FakeAnswer>{FakeAnswer::reset(), FakeAnswer::reset()}
                                 << true;
    QTest::newRow("refused twice")
        << QList<FakeAnswer>{FakeAnswer::noResponse(), FakeAnswer::noResponse()} << true;
    QTest::newRow("refused, then a 500")
        << QList<FakeAnswer>{FakeAnswer::noResponse(), FakeAnswer::withStatus(500)} << false;
    QTest::newRow("a 500, then nothing")
        << QList<FakeAnswer>{FakeAnswer::withStatus(500), FakeAnswer::reset()} << true;
    QTest::newRow("a 404 twice") << QList<FakeAnswer>{FakeAnswer::withStatus(404),
                                                      FakeAnswer::withStatus(404)}
                                 << false;
    QTest::newRow("reset, then success")
        << QList<FakeAnswer>{FakeAnswer::reset(), FakeAnswer::ok("x")} << false;
}

void TestTransferRule::noAnswerIsTheLastAttempts() {
    QFETCH(QList<FakeAnswer>, answers);
    QFETCH(bool, noAnswer);
    FakeHttpClient client;
    for (const FakeAnswer& answer : answers)
        client.answers.enqueue(answer);
    ScriptedMessageBoxes boxes;

    const TransferResult result = transfer(client, HttpRequest::get("/abc/export/limit.php"),
                                           service_requests::dataLimit(), boxes);

    QCOMPARE(result.noAnswer, noAnswer);
    // dataLimit repeats once, so two requests are expected unless the first attempt succeeded. For
    // "reset, then success", attempts is 2, so the expected count is 2 - 0 = 2.
    QCOMPARE(client.requests.size(), 2 - (result.succeeded && result.attempts == 1 ? 1 : 0));
}

// Runs the tests without a GUI application object; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTransferRule)
#include "tst_transfer_rule.moc"
