/*
 * Checks how BusyFrame and BusyState change a recording window around requests that transfer makes
 * through a fake HTTP client with scripted pump and message seams. Hooks capture the window at the
 * moment the request goes out, a message shows or the pump runs. The checks after each scope
 * compare that with the window once the frame is gone. A frame saves the status text, shows the
 * talking-to-server text, locks and pumps before the request, then restores, unlocks and pumps
 * again when it ends. A BusyState spanning several frames keeps the window busy until it ends
 * itself.
 */
#include "service/busy_frame.h"
#include "service/service_texts.h"
#include "service/transfer_rule.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"

#include <QTest>

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::ScriptedSeams;

class TestBusyFrame : public QObject {
    Q_OBJECT

private slots:
    void statusLineTalksToTheServerDuringTheRequest();
    void oldTextComesBackEvenAfterAFailure();
    void framesInsideLongerWorkLeaveTheWindowBusy();
};

void TestBusyFrame::statusLineTalksToTheServerDuringTheRequest() {
    testing_support::RecordingEnvironment window;
    window.status = QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba");
    ScriptedSeams seams;
    FakeHttpClient client;
    client.answers.enqueue(FakeAnswer::ok("12 34"));
    QString statusDuringRequest;
    bool busyDuringRequest = false;
    int pumpsBeforeRequest = -1;
    // Records status, busy flag and pump count when the request is sent. It also adds request and
    // pump entries to the window's own event list, so one list shows the whole order.
    client.onSend = [&](const platform::HttpRequest&) {
        statusDuringRequest = window.status;
        busyDuringRequest = window.busy;
        pumpsBeforeRequest = seams.pump.calls;
        window.events.append(QStringLiteral("request"));
    };
    seams.pump.onCall = [&](int) { window.events.append(QStringLiteral("pump")); };

    {
        BusyFrame frame(window, seams.pump);
        transfer(client, platform::HttpRequest::get("/abc/export/limit.php"), TransferPolicy{},
                 seams.messages);
    }

    QCOMPARE(statusDuringRequest, kTalkingToServerText);
    QVERIFY(busyDuringRequest);
    QCOMPARE(pumpsBeforeRequest, 1); // the text and the disabled buttons show first
    QCOMPARE(window.status,
             QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba"));
    QVERIFY(!window.busy);
    // The frame pumps again only after restore and unlock.
    QCOMPARE(window.events, QStringList({"save", "status: " + kTalkingToServerText, "lock", "pump",
                                         "request", "restore", "unlock", "pump"}));
}

void TestBusyFrame::oldTextComesBackEvenAfterAFailure() {
    testing_support::RecordingEnvironment window;
    window.status = QStringLiteral("Vybráno 3 fotek");
    ScriptedSeams seams;
    FakeHttpClient client;
    // Both queued answers are 500, and the policy gets 2 as its first value. The test expects one
    // message for the failed transfer, shown while the frame still holds its text.
    client.answers.enqueue(FakeAnswer::withStatus(500));
    client.answers.enqueue(FakeAnswer::withStatus(500));
    QString statusWhileMessageShows;
    seams.messages.onShow = [&](const platform::Message&) {
        statusWhileMessageShows = window.status;
    };

    {
        BusyFrame frame(window, seams.pump);
        transfer(client, platform::HttpRequest::get("/export/kategorie.php"),
                 TransferPolicy{2, QStringLiteral("Nepodařilo se."), true, false, false},
                 seams.messages);
    }

    QCOMPARE(seams.messages.shown.size(), 1);
    QCOMPARE(statusWhileMessageShows, kTalkingToServerText);
    // The old text returns when the frame ends, even though the transfer failed.
    QCOMPARE(window.status, QStringLiteral("Vybráno 3 fotek"));
    QVERIFY(!window.busy);
}

// Work of several requests (a BusyState) stays busy from its start to its
// end: the frames of its requests do not open the window in between, where
// their pumps would let a second click in.
void TestBusyFrame::framesInsideLongerWorkLeaveTheWindowBusy() {
    testing_support::RecordingEnvironment window;
    ScriptedSeams seams;
    QList<bool> readyAtPumps;
    seams.pump.onCall = [&](int) { readyAtPumps.append(window.isReady()); };
    {
        // The outer BusyState locks first, so the frames inside neither unlock the window nor make
        // it ready.
        const BusyState work(window);
        for (int request = 0; request < 2; ++request) {
            BusyFrame frame(window, seams.pump);
        }
        QVERIFY(window.busy);
        { const BusyState nested(window); }
        QVERIFY(window.busy);
    }
    QVERIFY(!window.busy);
    // Two frames pump twice each, giving 4 entries, all false because the window stays locked
    // throughout.
    QCOMPARE(readyAtPumps, (QList<bool>{false, false, false, false}));
    // Only the outer BusyState's end unlocks. The frames and the nested state add no unlock.
    QCOMPARE(window.events.count(QStringLiteral("unlock")), 1);

    // A frame that locked the window itself leaves it ready.
    testing_support::RecordingEnvironment ready;
    { BusyFrame frame(ready, seams.pump); }
    QVERIFY(ready.isReady());
}

QTEST_GUILESS_MAIN(TestBusyFrame)
#include "tst_busy_frame.moc"
