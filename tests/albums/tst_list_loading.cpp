/*
 * Tests loadList, which fetches the album or category list through a fake HTTP client and refills
 * a choice box. Each test builds a Loading fixture in which a RecordingBox and a
 * RecordingEnvironment write to one event list, so changes to the box and window steps such as
 * status save, lock, pump and restore appear in the order they happened. albumListKind and
 * categoryListKind supply the request, the retry policy and any fixed leading entries. Tests
 * script the client's answers with answerWith, call load, then check the box's names and
 * selection, the reload link and the messages shown.
 */
#include "albums/list_loading.h"
#include "service/service_texts.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"

#include <QTest>

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::ScriptedSeams;

// Lets FakeAnswer values travel in QTest data columns.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// Expected failure texts, checked both against policy.failureMessage and against what the message
// seam shows once both attempts fail.
const QString kAlbumsMessage =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro získání informace o albech.");
const QString kCategoriesMessage = QStringLiteral(
    "Nepodařilo se navázat spojení se serverem pro získání informace o kategoriích.");

// A box that keeps its items and writes down what was done to it, together
// with the window's steps, so the order shows.
class RecordingBox final : public ChoiceBox {
public:
    // Binds a reference to the shared event list, so that list must outlive the box.
    explicit RecordingBox(QStringList& events) : events_(events) {}

    // Returns an empty text when nothing is selected, as right after empty().
    QString currentText() const override {
        return selected >= 0 ? items[selected].name : QString();
    }
    void empty() override {
        items.clear();
        selected = -1;
        events_.append(QStringLiteral("empty"));
    }
    // The first item becomes current only when nothing was selected, so after empty() the first
    // appended entry stays current until select() is called. Appends are not logged, so the event
    // list shows only emptying and link changes.
    void append(const QList<ListEntry>& entries) override {
        items += entries;
        if (selected < 0 && !items.isEmpty())
            selected = 0;
    }
    void select(qsizetype index) override { selected = index; }
    void setReloadLinkVisible(bool visible) override {
        linkVisible = visible;
        events_.append(visible ? QStringLiteral("link shown") : QStringLiteral("link hidden"));
    }

    QStringList names() const {
        QStringList result;
        for (const ListEntry& e : items)
            result.append(e.name);
        return result;
    }
    // No entry in these tests has id -999, so this value marks "nothing selected" in comparisons.
    qint32 selectedId() const { return selected >= 0 ? items[selected].id : -999; }

    QList<ListEntry> items;
    qsizetype selected = -1;
    bool linkVisible = false;

private:
    QStringList& events_;
};

struct Loading {
    ScriptedSeams seams;
    testing_support::RecordingEnvironment window;
    FakeHttpClient client;
    // Members are built in declaration order, so window.events already exists when the box binds
    // its reference to it.
    RecordingBox box{window.events};

    Loading() {
        // A prior status lets tests check that loading puts this text back.
        window.status = QStringLiteral("Předchozí text");
        // Each pump call is logged into the same event list, so tests see where the UI is pumped
        // relative to lock, empty and restore.
        seams.pump.onCall = [this](int) { window.events.append(QStringLiteral("pump")); };
    }
    void load(const ListKind& kind) {
        // The braced list bundles the window and seams into the environment argument that loadList
        // takes.
        loadList(box, client, kind, {window, seams.pump, seams.cursor, seams.messages});
    }
};

} // namespace

class TestListLoading : public QObject {
    Q_OBJECT

private slots:
    void requestsOfTheTwoLists();
    void framedAndPumpedAtTheTwoPointsOnly();
    void albumsAfterReply_data();
    void albumsAfterReply();
    void categoriesAfterReply_data();
    void categoriesAfterReply();
    void reloadLinkFollowsTheLastFetch();
    void resetIsClosedAndRepeatedSilently();
};

void TestListLoading::requestsOfTheTwoLists() {
    // The nick goes into the query as it is, in Windows-1250, without a session.
    const ListKind albums = albumListKind(QStringLiteral("Jiří & co"));
    QCOMPARE(albums.request.method, platform::HttpRequest::Method::Get);
    QCOMPARE(albums.request.path, QByteArray("/export/alba.php?nick=Ji\xF8\xED & co"));
    QCOMPARE(albums.policy.attempts, 2);
    QCOMPARE(albums.policy.failureMessage, kAlbumsMessage);
    QVERIFY(albums.fixedEntries.isEmpty());

    // The category request carries no nick, and its single fixed entry with id 0 leads the list.
    const ListKind categories = categoryListKind();
    QCOMPARE(categories.request.path, QByteArray("/export/kategorie.php"));
    QCOMPARE(categories.policy.attempts, 2);
    QCOMPARE(categories.policy.failureMessage, kCategoriesMessage);
    QCOMPARE(categories.fixedEntries,
             QList<ListEntry>({{0, QStringLiteral("-- žádná kategorie --")}}));
}

// Pins the exact order: status saved and set, window locked and pumped before the request; after
// the reply the box is emptied and the link hidden; then status restored, unlock and a final pump.
void TestListLoading::framedAndPumpedAtTheTwoPointsOnly() {
    Loading l;
    l.client.answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
    QString statusDuringRequest;
    // Reads the status at the moment of sending, which proves the server text is on screen during
    // the request.
    l.client.onSend = [&](const platform::HttpRequest&) { statusDuringRequest = l.window.status; };

    l.load(albumListKind(QStringLiteral("jirka")));

    QCOMPARE(l.window.events,
             QStringList({"save", "status: " + kTalkingToServerText, "lock", "pump", "empty",
                          "link hidden", "restore", "unlock", "pump"}));
    QCOMPARE(statusDuringRequest, kTalkingToServerText);
    QCOMPARE(l.window.status, QStringLiteral("Předchozí text"));
    QCOMPARE(l.seams.cursor.history, QList<bool>({true, false}));
    // The client is closed before the GET, so each load starts from a closed connection.
    QCOMPARE(l.client.log, QStringList({"close", "GET /export/alba.php?nick=jirka"}));
}

// Columns: before holds the names in the box before loading, chosen is the selected name ("" for
// none), selected is the expected id afterwards, and message says whether the failure text
// appears.
void TestListLoading::albumsAfterReply_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("message");

    const FakeAnswer twoAlbums = FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n");
    const QStringList names{"Dovolená", "Rodina"};
    // With nothing chosen, the first entry (id 12) ends up selected.
    QTest::newRow("no earlier choice") << QStringList{} << "" << twoAlbums << names << 12 << false;
    QTest::newRow("earlier choice kept") << names << "Rodina" << twoAlbums << names << 7 << false;
    // "Rodina" matches "RODINA" ignoring case, so the selection moves to id 7.
    QTest::newRow("renamed in capitals")
        << names << "Rodina" << FakeAnswer::ok("12\tDovolen\xE1\n7\tRODINA\n")
        << QStringList{"Dovolená", "RODINA"} << 7 << false;
    QTest::newRow("Czech capitals")
        << QStringList{"Žďár"} << "Žďár" << FakeAnswer::ok("1\tHory\n9\t\x8E\xCF\xC1R\n")
        << QStringList{"Hory", "ŽĎÁR"} << 9 << false;
    // When the earlier name is gone, the selection falls back to the first entry, id 12.
    QTest::newRow("earlier choice gone")
        << names << "Rodina" << FakeAnswer::ok("12\tDovolen\xE1\n3\tHory\n")
        << QStringList{"Dovolená", "Hory"} << 12 << false;
    // An empty reply still counts as a success: the box is empty and no message is shown.
    QTest::newRow("user without albums")
        << names << "Rodina" << FakeAnswer::ok() << QStringList{} << -999 << false;
    QTest::newRow("fails twice") << names << "Rodina" << FakeAnswer::withStatus(500)
                                 << QStringList{} << -999 << true;
}

void TestListLoading::albumsAfterReply() {
    QFETCH(QStringList, before);
    QFETCH(QString, chosen);
    QFETCH(FakeAnswer, answer);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    QFETCH(bool, message);

    Loading l;
    // Pre-filled items all use id 100, which no reply contains, so any selected id afterwards must
    // come from the reply.
    for (const QString& name : before)
        l.box.items.append({100, name});
    // indexOf gives -1 for a name not in the list, which means nothing is selected.
    l.box.selected = before.indexOf(chosen);
    // Two copies of the answer, so a second attempt after a failure gets the same reply; a good
    // first answer leaves the second unused.
    l.client.answerWith({answer, answer});

    l.load(albumListKind(QStringLiteral("jirka")));

    QCOMPARE(l.box.names(), after);
    QCOMPARE(l.box.selectedId(), selected);
    QCOMPARE(l.seams.messages.texts(), message ? QStringList{kAlbumsMessage} : QStringList{});
    // The reload link is visible exactly when the failure message was shown.
    QCOMPARE(l.box.linkVisible, message);
}

void TestListLoading::categoriesAfterReply_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selected");

    const QString none = QStringLiteral("-- žádná kategorie --");
    const FakeAnswer two = FakeAnswer::ok("1\tP\xF8\xEDroda\n2\tLid\xE9\n");
    // The fixed entry has id 0, so with no earlier choice the expected selected id is 0.
    QTest::newRow("no earlier choice") << "" << two << QStringList{none, "Příroda", "Lidé"} << 0;
    // "LIDÉ" in capitals finds "Lidé" ignoring case, so id 2 is selected.
    QTest::newRow("earlier choice") << "LIDÉ" << two << QStringList{none, "Příroda", "Lidé"} << 2;
    QTest::newRow("fails twice: only no category")
        << "Lidé" << FakeAnswer::noResponse() << QStringList{none} << 0;
}

void TestListLoading::categoriesAfterReply() {
    QFETCH(QString, chosen);
    QFETCH(FakeAnswer, answer);
    QFETCH(QStringList, after);
    QFETCH(int, selected);

    Loading l;
    // The box starts as a previous load would leave it: the fixed entry plus the earlier choice
    // under id 2.
    l.box.items = {{0, QStringLiteral("-- žádná kategorie --")}, {2, chosen}};
    l.box.selected = chosen.isEmpty() ? 0 : 1;
    l.client.answerWith({answer, answer});

    l.load(categoryListKind());

    QCOMPARE(l.box.names(), after);
    QCOMPARE(l.box.selectedId(), selected);
    // A response of any status ends after one GET; with no response the second attempt runs,
    // giving two GETs.
    QCOMPARE(l.client.log.count(QStringLiteral("GET /export/kategorie.php")),
             answer.kind == FakeAnswer::Kind::Response ? 1 : 2);
}

// Runs five loads on one fixture, showing that the link depends only on the latest load.
void TestListLoading::reloadLinkFollowsTheLastFetch() {
    Loading l;
    l.client.answerWith({FakeAnswer::withStatus(503), FakeAnswer::withStatus(503)});
    l.load(albumListKind(QStringLiteral("jirka")));
    QVERIFY(l.box.linkVisible);

    // An empty reply is a fetch that worked too (a user without albums).
    l.client.answerWith({FakeAnswer::ok()});
    l.load(albumListKind(QStringLiteral("jirka")));
    QVERIFY(!l.box.linkVisible);

    l.client.answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});
    l.load(albumListKind(QStringLiteral("jirka")));
    QVERIFY(l.box.linkVisible);

    l.client.answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
    l.load(albumListKind(QStringLiteral("jirka")));
    QVERIFY(!l.box.linkVisible);

    // A refused request (a redirect to the login page) is no list.
    l.client.answerWith({FakeAnswer::redirect("/~guest~/"), FakeAnswer::redirect("/~guest~/")});
    l.load(albumListKind(QStringLiteral("jirka")));
    QVERIFY(l.box.linkVisible);
    // Three loads failed (503, no response, redirect) and showed one message each; the successful
    // loads showed none.
    QCOMPARE(l.seams.messages.shown.size(), 3);
}

// A reset answer makes the client close and try again without any message; the log shows a close
// before each GET.
void TestListLoading::resetIsClosedAndRepeatedSilently() {
    Loading l;
    l.client.answerWith({FakeAnswer::reset(), FakeAnswer::ok("12\tDovolen\xE1\n")});
    l.load(albumListKind(QStringLiteral("jirka")));
    QCOMPARE(l.client.log, QStringList({"close", "GET /export/alba.php?nick=jirka", "close",
                                        "GET /export/alba.php?nick=jirka"}));
    QCOMPARE(l.box.names(), QStringList{"Dovolená"});
    QVERIFY(l.seams.messages.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestListLoading)
#include "tst_list_loading.moc"
