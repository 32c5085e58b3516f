/*
 * Tests building and sending the new-album form. newAlbumBody percent-encodes the name,
 * description and access value in Windows-1250, writing spaces as + and every line break as CR LF.
 * newAlbumRequest turns that body into a POST under the session path, ending in CR LF.
 * descriptionCut reports how many characters to drop before the cursor and at the end so the
 * description fits kMaxAlbumDescriptionLength, counting a line break as two and a surrogate pair
 * as one. sendNewAlbum runs against scripted FakeHttpClient answers, and the tests check its
 * outcome, the client's Tag, the messages and the call log.
 */
#include "albums/new_album.h"
#include "service/service_texts.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"

#include <QTest>

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::ScriptedSeams;

Q_DECLARE_METATYPE(FakeAnswer)
Q_DECLARE_METATYPE(AlbumAccessChoice)
Q_DECLARE_METATYPE(NewAlbumOutcome)

namespace {

const QString kNewAlbumMessage =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro vytvoření nového alba.");

} // namespace

class TestNewAlbum : public QObject {
    Q_OBJECT

private slots:
    void body_data();
    void body();
    void requestCarriesTheSessionAndEndsInCrLf();
    void descriptionCut_data();
    void descriptionCut();
    void sending_data();
    void sending();
    void sendingIsFramedUnderTheHourglass();
};

// The rows show the mapping from access choice to access_default: Everybody gives 1, OnlyMe gives
// 0, and WithPassword gives 8 followed by a pass field.
void TestNewAlbum::body_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<AlbumAccessChoice>("access");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Léto, public") << "Léto"
                                  << "" << AlbumAccessChoice::Everybody << ""
                                  << QByteArray("name=L%E9to&comment=&access_default=1"
                                                "&_Button_Send=Odeslat");
    // A bare LF is sent as CR LF.
    QTest::newRow("two lines") << "Hory"
                               << "a\nb" << AlbumAccessChoice::Everybody << ""
                               << QByteArray("name=Hory&comment=a%0D%0Ab&access_default=1"
                                             "&_Button_Send=Odeslat");
    QTest::newRow("one line") << "Hory"
                              << "a" << AlbumAccessChoice::Everybody << ""
                              << QByteArray("name=Hory&comment=a&access_default=1"
                                            "&_Button_Send=Odeslat");
    // A CR LF pair and a lone CR each become one CR LF, so no break is doubled.
    QTest::newRow("pasted CR LF and a lone CR stay one line break each")
        << "Hory"
        << "a\r\nb\rc\n"
        << AlbumAccessChoice::Everybody << ""
        << QByteArray("name=Hory&comment=a%0D%0Ab%0D%0Ac%0D%0A&access_default=1"
                      "&_Button_Send=Odeslat");
    QTest::newRow("password") << "Rodina"
                              << "" << AlbumAccessChoice::WithPassword << "t&jné 1"
                              << QByteArray("name=Rodina&comment=&access_default=8&pass="
                                            "t%26jn%E9+1&_Button_Send=Odeslat");
    // The password is dropped when access is not by password.
    QTest::newRow("only me") << "Moje"
                             << "" << AlbumAccessChoice::OnlyMe << "ignored"
                             << QByteArray("name=Moje&comment=&access_default=0"
                                           "&_Button_Send=Odeslat");
    // The reserved characters &, %, =, + and # are percent-encoded, and each space becomes +.
    QTest::newRow("Tom & Jerry") << "Tom & Jerry"
                                 << "100% = a+b #1" << AlbumAccessChoice::Everybody << ""
                                 << QByteArray("name=Tom+%26+Jerry&comment=100%25+%3D+a%2Bb+%231"
                                               "&access_default=1&_Button_Send=Odeslat");
    QTest::newRow("Léto u Žďáru") << "Léto u Žďáru"
                                  << "" << AlbumAccessChoice::WithPassword << "heslo"
                                  << QByteArray("name=L%E9to+u+%8E%EF%E1ru&comment="
                                                "&access_default=8&pass=heslo"
                                                "&_Button_Send=Odeslat");
}

void TestNewAlbum::body() {
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(AlbumAccessChoice, access);
    QFETCH(QString, password);
    QFETCH(QByteArray, expected);
    QCOMPARE(newAlbumBody(name, description, accessValue(access, password)), expected);
}

// The session text becomes the first path segment, and CR LF is appended to the body.
void TestNewAlbum::requestCarriesTheSessionAndEndsInCrLf() {
    const platform::HttpRequest request =
        newAlbumRequest(QStringLiteral("0123abcd"), "name=L%E9to&comment=&access_default=1"
                                                    "&_Button_Send=Odeslat");
    QCOMPARE(request.method, platform::HttpRequest::Method::Post);
    QCOMPARE(request.path, QByteArray("/0123abcd/ealbum.php"));
    QCOMPARE(request.body, QByteArray("name=L%E9to&comment=&access_default=1"
                                      "&_Button_Send=Odeslat\r\n"));
}

// Columns: the text after an edit, the cursor position, and the expected counts cut before the
// cursor and at the end.
void TestNewAlbum::descriptionCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("beforeCursor");
    QTest::addColumn<int>("atEnd");

    // The rows treat 250 plain characters as the limit, so this text fits as it is.
    const QString full(250, QLatin1Char('a'));
    QTest::newRow("fits") << full << 250 << 0 << 0;
    QTest::newRow("one typed at the end") << full + "b" << 251 << 1 << 0;
    QTest::newRow("one typed in the middle") << full + "b" << 10 << 1 << 0;
    // 249 letters plus an LF count as 251, so one character before the cursor goes.
    QTest::newRow("a line break counts two") << QString(249, QLatin1Char('a')) + "\n"
                                             << 250 << 1 << 0;
    // 124 + 2 + 124 = 250, so existing breaks still fit.
    QTest::newRow("line breaks already there")
        << QString(124, QLatin1Char('a')) + "\n" + QString(124, QLatin1Char('a')) << 249 << 0 << 0;
    // 270 characters with the cursor at 120: the 20 extra come off just before the cursor.
    QTest::newRow("paste of 20 gives way by 20")
        << QString(270, QLatin1Char('x')) << 120 << 20 << 0;
    // 245 letters, 4 digits and 3 LFs count as 255, five over; cutting the last four characters
    // ("\n3\n4") frees 6, leaving 249.
    QTest::newRow("paste that holds line breaks")
        << QString(245, QLatin1Char('a')) + "1\n2\n3\n4" << 252 << 4 << 0;
    // 249 letters plus one pair are 251 UTF-16 units but count as 250, so nothing is cut.
    QTest::newRow("a pair counts one and stays whole")
        << QString(249, QLatin1Char('a')) + "😀" << 251 << 0 << 0;
    // One over the limit: the whole pair (2 units) is removed, never half of it.
    QTest::newRow("a pair goes whole") << QString(250, QLatin1Char('a')) + "😀" << 252 << 2 << 0;
    // Nothing lies before cursor 0, so the 5 extra come off the end.
    QTest::newRow("cursor at the start: the end goes")
        << QString(255, QLatin1Char('a')) << 0 << 0 << 5;
    // 300 letters with the cursor at 3: only 3 can go before it, and the other 47 of the 50 extra
    // come off the end.
    QTest::newRow("before the cursor first, then the end")
        << QString(300, QLatin1Char('a')) << 3 << 3 << 47;
}

void TestNewAlbum::descriptionCut() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, beforeCursor);
    QFETCH(int, atEnd);
    const DescriptionCut cut = ::descriptionCut(text, cursor);
    QCOMPARE(cut.beforeCursor, qsizetype(beforeCursor));
    QCOMPARE(cut.atEnd, qsizetype(atEnd));
    // Rebuilds what remains after both cuts and checks that it fits, apart from the exact counts.
    const QString kept =
        text.left(cursor - beforeCursor) + text.mid(cursor, text.size() - cursor - atEnd);
    QVERIFY(descriptionLength(kept) <= kMaxAlbumDescriptionLength);
}

void TestNewAlbum::sending_data() {
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<NewAlbumOutcome>("outcome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("log");

    const QString post = QStringLiteral("POST /abc/ealbum.php");
    // A redirect with or without a location completes, as does any 200.
    QTest::newRow("302") << FakeAnswer::redirect("http://www.snimora.cz/abc/photos.php?aid=5")
                         << NewAlbumOutcome::Completed << QStringList{}
                         << QStringList{"close", post};
    QTest::newRow("302 without location")
        << FakeAnswer::withStatus(302) << NewAlbumOutcome::Completed << QStringList{}
        << QStringList{"close", post};
    QTest::newRow("200 with a body") << FakeAnswer::ok("hotovo") << NewAlbumOutcome::Completed
                                     << QStringList{} << QStringList{"close", post};
    QTest::newRow("200 empty") << FakeAnswer::ok() << NewAlbumOutcome::Completed << QStringList{}
                               << QStringList{"close", post};
    // Status 500 fails after a single POST and shows the message.
    QTest::newRow("500: one attempt, message")
        << FakeAnswer::withStatus(500) << NewAlbumOutcome::Failed << QStringList{kNewAlbumMessage}
        << QStringList{"close", post};
    // A reset closes the client again and gives Unreachable without a second POST.
    QTest::newRow("reset: closed, no second attempt")
        << FakeAnswer::reset() << NewAlbumOutcome::Unreachable << QStringList{kNewAlbumMessage}
        << QStringList{"close", post, "close"};
    QTest::newRow("no server") << FakeAnswer::noResponse() << NewAlbumOutcome::Unreachable
                               << QStringList{kNewAlbumMessage} << QStringList{"close", post};
}

void TestNewAlbum::sending() {
    QFETCH(FakeAnswer, answer);
    QFETCH(NewAlbumOutcome, outcome);
    const bool completed = outcome == NewAlbumOutcome::Completed;
    QFETCH(QStringList, messages);
    QFETCH(QStringList, log);

    ScriptedSeams seams;
    testing_support::RecordingEnvironment window;
    FakeHttpClient client;
    client.setLastStatus(302); // a 302 of an earlier request must not count
    // On a redirect the hook sets Tag to Completed and returns false.
    client.onRedirect = [&client](const QByteArray&) {
        client.Tag = platform::CompletionState::Completed;
        return false;
    };
    // Two copies are queued so that a second attempt would find an answer; each expected log still
    // holds one POST, which proves a single attempt.
    client.answerWith({answer, answer});

    const NewAlbumOutcome result = sendNewAlbum(client, newAlbumRequest("abc", "name=X"),
                                                {window, seams.pump, seams.cursor, seams.messages});

    QCOMPARE(result, outcome);
    // Tag ends as Completed only for the Completed outcome; every other outcome leaves it Failed.
    QCOMPARE(client.Tag,
             completed ? platform::CompletionState::Completed : platform::CompletionState::Failed);
    QCOMPARE(seams.messages.texts(), messages);
    QCOMPARE(client.log, log);
}

void TestNewAlbum::sendingIsFramedUnderTheHourglass() {
    ScriptedSeams seams;
    testing_support::RecordingEnvironment window;
    window.status = QStringLiteral("Předtím");
    FakeHttpClient client;
    platform::CompletionState tagWhileSending = platform::CompletionState::Completed;
    QString statusWhileSending;
    // Captures Tag and status at the moment of sending.
    client.onSend = [&](const platform::HttpRequest&) {
        tagWhileSending = client.Tag;
        statusWhileSending = window.status;
    };
    client.answerWith({FakeAnswer::ok()});

    sendNewAlbum(client, newAlbumRequest("abc", "name=X"),
                 {window, seams.pump, seams.cursor, seams.messages});

    // Tag reads UnderWay while the request is out.
    QCOMPARE(tagWhileSending, platform::CompletionState::UnderWay);
    QCOMPARE(statusWhileSending, kTalkingToServerText);
    // No "pump" entries appear because pump.onCall is not set here; pumping is checked through the
    // call count instead.
    QCOMPARE(window.events,
             QStringList({"save", "status: " + kTalkingToServerText, "lock", "restore", "unlock"}));
    QCOMPARE(window.status, QStringLiteral("Předtím"));
    QCOMPARE(seams.cursor.history, QList<bool>({true, false}));
    // The pump runs at least twice in the course of the send.
    QVERIFY(seams.pump.calls >= 2);
}

QTEST_GUILESS_MAIN(TestNewAlbum)
#include "tst_new_album.moc"
