// The journal of the work under way: its bytes, every refusal of what a
// journal cannot be, the restore it leads to, and the file's life.
#include "journal/journal.h"
#include "journal/journal_change.h"
#include "journal/journal_keeper.h"
#include "journal/journal_texts.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using journal::Refusal;
using testing_support::readFile;
using testing_support::writeFile;

// Registers Refusal as a metatype so that addColumn and QFETCH can carry it as a column in the
// data-driven tests below.
Q_DECLARE_METATYPE(journal::Refusal)

namespace {

// Builds a snapshot that touches every field: a non-ASCII account, paths with spaces, accents and
// '&', turns of both signs, and three photo states. Photo 0 only has upload-done asked, photo 1 is
// confirmed but not described, and photo 2 is confirmed and described. It also has two due
// descriptions under different accounts and all three choices. It is the reference for the round
// trip, the edit rows and the restore plan.
journal::Snapshot fullSnapshot() {
    journal::Snapshot s;
    s.account = QStringLiteral("jiří");
    // Each description reads as {photoId, albumId, categoryId, keywords, name, comment}, as the
    // edit rows' paths show, so {812, 12, 3, "auto, řeka"} is photo 812 in album 12 under category
    // 3 with those keywords.
    s.photos = {
        {QStringLiteral("/home/j/Léto 2005.PNG"), 0},
        {QStringLiteral("/home/j/a&b.jpg"), -3, std::nullopt,
         journal::Description{812, 12, 3, QStringLiteral("auto, řeka")}, false},
        {QStringLiteral("/home/j/c.jpg"), 2, std::nullopt,
         journal::Description{813, 12, 3, QString(), QStringLiteral("Západ slunce"),
                              QStringLiteral("Nad řekou")},
         true},
    };
    // Set after the initializer. Photo 0 is now the one photo that may already be on the service,
    // and planRestore counts it in maybeOnService.
    s.photos[0].uploadDoneAsked = journal::UploadDoneAsked{1'043'000'123, 12};
    // The second due description keeps an account different from the snapshot's own and empty
    // keywords. The round trip and restore plan check that a due entry keeps its own account.
    s.due = {{QStringLiteral("/mnt/karta/d.jpeg"),
              journal::Description{700, -5, 0, QStringLiteral("staré")}, QStringLiteral("jiří")},
             {QStringLiteral("/mnt/karta/e.jpeg"), journal::Description{701, 8, 0, QString()},
              QStringLiteral("jirka")}};
    // Album choice, category choice, then the keywords text.
    s.choices = {journal::Choice{12, QStringLiteral("Dovolená")},
                 journal::Choice{3, QStringLiteral("Příroda")}, QStringLiteral("auto, řeka")};
    return s;
}

// A snapshot with only its account set, which is the empty state a keeper is opened with.
journal::Snapshot accountOnly(const char* account) {
    journal::Snapshot s;
    // fromUtf8 because callers pass non-ASCII accounts such as "jiří" as plain char literals.
    s.account = QString::fromUtf8(account);
    return s;
}

// The full snapshot's encoding parsed back into a JSON object, so that tests can change single
// keys and serialize it again.
QJsonObject fullObject() {
    return QJsonDocument::fromJson(journal::encode(fullSnapshot())).object();
}

// Sets a value at a path of keys and array indices ("photos/1/turns").
QJsonValue setAt(QJsonValue node, QStringList path, const QJsonValue& value) {
    // An empty path replaces the node itself. With an empty "where", the whole document becomes
    // the given value, which is how the root-array row is made.
    if (path.isEmpty())
        return value;
    // Any segment that parses as an integer is taken as an array index. So "photos/1/turns" goes
    // into object key "photos", then element 1, then key "turns".
    const QString key = path.takeFirst();
    bool isIndex = false;
    const int index = key.toInt(&isIndex);
    if (isIndex) {
        QJsonArray array = node.toArray();
        // QJsonValue is a value, so the edited child must be written back and the array returned
        // up the chain for the change to reach the root.
        array[index] = setAt(array[index], path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    // An undefined value at the last key removes that key, which is what the "missing" rows rely
    // on. Deeper in the path, the child is rebuilt recursively instead.
    if (value.isUndefined() && path.isEmpty())
        object.remove(key);
    else
        object[key] = setAt(object[key], path, value);
    return object;
}

} // namespace

// Covers journal encoding and decoding, restore planning, the keeper's appended changes, and the
// file's claim, set-aside and replacement. Each *_data slot feeds rows to the slot of the same
// name without the suffix.
class JournalTest : public QObject {
    Q_OBJECT

private slots:
    // Encoding and then decoding must give an equal snapshot with Refusal::None. The bare
    // snapshot, with no choices, due entries or optional photo fields, checks that absent
    // optionals come back absent rather than defaulted.
    void aSnapshotComesBackAsItWasWritten() {
        const journal::Snapshot s = fullSnapshot();
        const journal::Decoded d = journal::decode(journal::encode(s));
        QCOMPARE(d.refusal, Refusal::None);
        QVERIFY(d.snapshot);
        QCOMPARE(*d.snapshot, s);

        journal::Snapshot bare;
        bare.account = QStringLiteral("demo");
        bare.photos = {{QStringLiteral("/a.jpg"), 1}};
        // Dereferences the snapshot directly, so a refusal here fails the test rather than
        // silently comparing nothing.
        QCOMPARE(*journal::decode(journal::encode(bare)).snapshot, bare);
    }

    // A journal cut off anywhere (the disk filled, a copy broke off) is never
    // taken for a shorter one.
    void everyTruncationIsRefused() {
        // Each prefix from 0 bytes up to the document without its final line feed must be refused.
        // Only that one missing byte is left out of the loop.
        const QByteArray whole = journal::encode(fullSnapshot());
        // The last byte is the line feed after the document.
        for (qsizetype n = 0; n < whole.size() - 1; ++n) {
            const journal::Decoded d = journal::decode(whole.left(n));
            if (d.snapshot)
                QFAIL(qPrintable(QStringLiteral("a journal cut at %1 bytes was read").arg(n)));
            // The refusal must be Corrupt specifically. A cut that happened to leave, for example,
            // a short version number must not be reported as NewerVersion.
            QCOMPARE(d.refusal, Refusal::Corrupt);
        }
    }

    // Each row changes one spot of the full object, by a path of keys and indices, and names the
    // refusal expected. Rows that give no refusal expect Corrupt.
    void handEditedValuesRefuseTheWhole_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        QTest::addColumn<Refusal>("refusal");
        const auto row = [](const char* name, const char* where, const QJsonValue& value,
                            Refusal refusal = Refusal::Corrupt) {
            QTest::newRow(name) << QString::fromLatin1(where) << value << refusal;
        };
        // A whole version above the written one is NewerVersion, even 1e300, which no integer
        // holds. Version 0, a text "1" and 1.5 are Corrupt instead, so only a plain larger number
        // asks for a newer program.
        row("a newer version", "version", 3, Refusal::NewerVersion);
        row("a far newer version", "version", 1e300, Refusal::NewerVersion);
        row("version 0", "version", 0);
        row("a version in words", "version", QStringLiteral("1"));
        row("a fractional version", "version", 1.5);
        row("no version", "version", QJsonValue::Undefined);
        row("another format", "format", QStringLiteral("něco jiného"));
        row("no account", "account", QJsonValue::Undefined);
        row("an empty account", "account", QString());
        row("photos not a list", "photos", QJsonObject{});
        row("a photo not an object", "photos/0", 7);
        row("a relative path", "photos/0/path", QStringLiteral("fotky/a.jpg"));
        row("an empty path", "photos/0/path", QString());
        // The NUL is in the middle, so a reader that stopped at it would see a valid absolute
        // "/a.jpg".
        row("a path with a NUL", "photos/0/path", QStringLiteral("/a.jpg") + QChar(0) + "x");
        // A 5001-character absolute path.
        row("a path too long", "photos/0/path", QStringLiteral("/") + QString(5000, 'a'));
        row("a path as a number", "photos/0/path", 5);
        row("turns out of range", "photos/0/turns", 4);
        row("turns below range", "photos/0/turns", -4);
        row("turns fractional", "photos/0/turns", 0.5);
        row("turns missing", "photos/0/turns", QJsonValue::Undefined);
        // Photo 1 is the confirmed photo, so its description is present to edit. An id of 0 or
        // below is refused, as are a photo id of 2^32 and an album id of 2^31.
        row("photo id 0", "photos/1/confirmed/photoId", 0);
        row("photo id negative", "photos/1/confirmed/photoId", -1);
        row("photo id past 32 bits", "photos/1/confirmed/photoId", 4294967296.0);
        row("album id past 32 bits", "photos/1/confirmed/albumId", 2147483648.0);
        row("category id missing", "photos/1/confirmed/categoryId", QJsonValue::Undefined);
        row("keywords as a list", "photos/1/confirmed/keywords", QJsonArray{});
        row("a name as a number", "photos/2/confirmed/name", 5);
        row("a comment with a NUL", "photos/2/confirmed/comment", QStringLiteral("a") + QChar(0));
        // Photo 0 has no confirmed description, so setting described on it breaks the rule that
        // described comes only after confirmed.
        row("described but never confirmed", "photos/0/described", true);
        row("described as text", "photos/2/described", QStringLiteral("ano"));
        row("an upload-done stamp as text", "photos/0/uploadDoneAsked/stamp", QStringLiteral("1"));
        row("an upload-done stamp below zero", "photos/0/uploadDoneAsked/stamp", -1);
        // Photo 1 is confirmed. Giving it an upload-done stamp too is refused, so the two states
        // of a photo exclude each other.
        row("maybe on the service and confirmed", "photos/1/uploadDoneAsked",
            QJsonObject{{"stamp", 5}, {"albumId", 12}});
        // Due entries must carry their own account. The plan does not fall back to the snapshot's
        // account for them.
        row("a due description without its account", "due/0/account", QJsonValue::Undefined);
        row("a due description of an empty account", "due/1/account", QString());
        row("a due description without its photo id", "due/0/description/photoId",
            QJsonValue::Undefined);
        row("a due description with a relative path", "due/0/path", QStringLiteral("d.jpg"));
        row("album without a name", "album/name", QJsonValue::Undefined);
        row("album id as text", "album/id", QStringLiteral("12"));
        row("category as a number", "category", 3);
        // 70 KiB of keywords.
        row("keywords too long", "keywords", QString(70 * 1024, QLatin1Char('x')));
        // An empty path makes setAt return the array itself, so the document's root is no object
        // at all.
        row("not an object", "", QJsonArray{});
    }
    // Builds the edited JSON and serializes it as an object or an array, whichever setAt returned.
    // The journal must then be refused as a whole with the row's refusal, never read in part.
    void handEditedValuesRefuseTheWhole() {
        QFETCH(QString, where);
        QFETCH(QJsonValue, value);
        QFETCH(Refusal, refusal);
        // An empty "where" must become an empty path list. Splitting "" would give one empty key
        // instead of the root.
        const QJsonValue edited =
            setAt(fullObject(), where.isEmpty() ? QStringList() : where.split('/'), value);
        const QByteArray bytes = edited.isObject() ? QJsonDocument(edited.toObject()).toJson()
                                                   : QJsonDocument(edited.toArray()).toJson();
        const journal::Decoded d = journal::decode(bytes);
        QVERIFY(!d.snapshot);
        QCOMPARE(d.refusal, refusal);
    }

    // What a user may well do to a text file: add a key, reformat it.
    void harmlessEditsAreRead() {
        // An unknown key is ignored, and a null album reads as no album chosen. The indented
        // layout spreads the document over many lines and is still read, so line layout only
        // matters after the snapshot.
        QJsonObject o = fullObject();
        o[QStringLiteral("poznámka")] = QStringLiteral("upraveno ručně");
        o[QStringLiteral("album")] = QJsonValue::Null;
        const journal::Decoded d =
            journal::decode(QJsonDocument(o).toJson(QJsonDocument::Indented));
        QVERIFY(d.snapshot);
        QVERIFY(!d.snapshot->choices.album);
        // Only the photos are compared, because the album choice was deliberately cleared.
        QCOMPARE(d.snapshot->photos, fullSnapshot().photos);
    }

    // Rows of bytes that are no journal at all, each expected to be Corrupt.
    void garbageIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeros, as a cut power can leave a file") << QByteArray(4096, '\0');
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10);
        QTest::newRow("a string") << QByteArray("\"seznam\"");
        // 100000 opening brackets must be refused as Corrupt, not exhaust the parser's stack.
        QTest::newRow("deep nesting") << QByteArray(100000, '[');
        // The second copy is a whole snapshot on a line where a change would go, so it is refused
        // rather than read as two journals.
        QTest::newRow("two documents") << journal::encode(fullSnapshot()).repeated(2);
    }
    void garbageIsRefused() {
        QFETCH(QByteArray, bytes);
        const journal::Decoded d = journal::decode(bytes);
        QVERIFY(!d.snapshot);
        QCOMPARE(d.refusal, Refusal::Corrupt);
    }

    // From the full snapshot, only photo 0 goes back on the list, with its upload-done stamp kept
    // and counted by maybeOnService. Photo 1, confirmed but not described, adds its description to
    // due under the snapshot's account. Photo 2, described, counts as done.
    void restorePutsBackWhatWasNotConfirmed() {
        const journal::RestorePlan plan = journal::planRestore(fullSnapshot());
        // Back on the list in order, with its turns (and maybe on the
        // service, still so); confirmed: only the description, the run's
        // own, under the list's account; described: done.
        QCOMPARE(plan.toList.size(), 1);
        QCOMPARE(plan.toList[0].path, QStringLiteral("/home/j/Léto 2005.PNG"));
        QCOMPARE(plan.toList[0].uploadDoneAsked, fullSnapshot().photos[0].uploadDoneAsked);
        QCOMPARE(plan.maybeOnService(), 1);
        QCOMPARE(plan.due.size(), 3);
        // The confirmed photo's own description comes first in due, before the snapshot's existing
        // due entries.
        QCOMPARE(plan.due[0], (journal::DueDescription{
                                  QStringLiteral("/home/j/a&b.jpg"),
                                  journal::Description{812, 12, 3, QStringLiteral("auto, řeka")},
                                  QStringLiteral("jiří")}));
        // The existing due entries follow in order, each keeping its own account, so "jirka" stays
        // "jirka".
        QCOMPARE(plan.due.mid(1), fullSnapshot().due);
        QCOMPARE(plan.done, 1);

        // Seven unconfirmed photos with turns from -3 to 3, the whole range the edit rows allow,
        // named /f0.jpg to /f6.jpg. All must come back unchanged, turns included, with nothing due
        // or done.
        journal::Snapshot turned;
        turned.account = QStringLiteral("demo");
        for (int t = -3; t <= 3; ++t)
            turned.photos.append({QStringLiteral("/f%1.jpg").arg(t + 3), t});
        const journal::RestorePlan all = journal::planRestore(turned);
        QCOMPARE(all.toList, turned.photos);
        QVERIFY(all.due.isEmpty());
        QCOMPARE(all.done, 0);
    }

    // --- Changes after the snapshot ----------------------------------------------

    // Every kind of change, written after a snapshot and read back, gives the
    // state the keeper holds; a photo that leaves the list confirmed but not
    // described leaves its description due under the list's account.
    void theChangesAfterTheSnapshotGiveTheState() {
        // The keeper starts from an account-only state. Its first flush writes a whole snapshot,
        // whose size is kept to show later flushes append.
        QTemporaryDir dir;
        journal::Keeper keeper;
        keeper.open(std::make_unique<journal::Journal>(dir.path()), accountOnly("jiří"));
        const auto photo = [](const char* path) {
            return journal::Photo{QString::fromUtf8(path), 0};
        };
        keeper.change(journal::Change::add({photo("/a.jpg"), photo("/b.jpg"), photo("/c.jpg")}));
        QVERIFY(keeper.flush()); // the snapshot
        const qint64 snapshot = QFileInfo(keeper.file()->path()).size();
        const journal::Description b{812, 12, 3, QStringLiteral("auto, řeka")};
        // Traced: /c gets turns -1. /a is confirmed and described, so it leaves nothing when
        // removed. /b is confirmed only, so remove(0), which is then /b, leaves its description
        // due under "jiří", the account before accountIs. /c's first stamp is cleared by
        // notOnService, and the second stamp (…004) stays. /d is added last.
        for (const journal::Change& c :
             {journal::Change::turn(2, -1),
              journal::Change::choose({journal::Choice{12, QStringLiteral("Dovolená")},
                                       std::nullopt, QStringLiteral("auto, řeka")}),
              journal::Change::uploadDoneAsked(0, {1'043'000'001, 12}),
              journal::Change::confirmed(0, {811, 12, 3, QStringLiteral("auto, řeka")}),
              journal::Change::described(0),
              journal::Change::uploadDoneAsked(1, {1'043'000'002, 12}),
              journal::Change::confirmed(1, b),
              journal::Change::uploadDoneAsked(2, {1'043'000'003, 12}),
              journal::Change::notOnService(2),
              journal::Change::uploadDoneAsked(2, {1'043'000'004, 12}), journal::Change::remove(0),
              journal::Change::remove(0), journal::Change::accountIs(QStringLiteral("jirka")),
              journal::Change::add({photo("/d.jpg")})}) {
            keeper.change(c);
            // A flush after every change, so the file holds one appended change per step.
            QVERIFY(keeper.flush());
        }
        QVERIFY(QFileInfo(keeper.file()->path()).size() > snapshot); // changes, not a new snapshot
        const journal::Decoded d = journal::decode(readFile(keeper.file()->path()));
        QCOMPARE(d.refusal, Refusal::None);
        // The snapshot plus all appended changes must decode to exactly the keeper's in-memory
        // state.
        QCOMPARE(*d.snapshot, keeper.state());

        // The state traced from the changes above, written out by hand so that a keeper and
        // decoder that agree on a wrong state still fail.
        journal::Snapshot expected = accountOnly("jirka");
        expected.photos = {
            {QStringLiteral("/c.jpg"), -1, journal::UploadDoneAsked{1'043'000'004, 12}},
            photo("/d.jpg")};
        expected.due = {{QStringLiteral("/b.jpg"), b, QStringLiteral("jiří")}};
        expected.choices = {journal::Choice{12, QStringLiteral("Dovolená")}, std::nullopt,
                            QStringLiteral("auto, řeka")};
        QCOMPARE(keeper.state(), expected);

        // The due description goes out: nothing is left of b.
        keeper.change(journal::Change::dueDone(0));
        // dueDone(0) removes the only due entry, so the decoded due list must be empty.
        QVERIFY(keeper.flush());
        QCOMPARE(journal::decode(readFile(keeper.file()->path())).snapshot->due,
                 QList<journal::DueDescription>());
    }

    // A program killed while it appends leaves its last changes cut short:
    // cut anywhere, the journal reads as the state after the last whole
    // change, never refused and never a state that was not.
    void aChangeCutShortIsLeftOut() {
        // Records, after each flush, the file size in ends and the keeper state in states. ends[k]
        // and states[k] then describe the journal after k whole changes. ends[0] is the snapshot
        // alone.
        QTemporaryDir dir;
        journal::Keeper keeper;
        keeper.open(std::make_unique<journal::Journal>(dir.path()), accountOnly("demo"));
        keeper.change(
            journal::Change::add({{QStringLiteral("/a.jpg"), 0}, {QStringLiteral("/b.jpg"), 1}}));
        QVERIFY(keeper.flush());
        QList<qint64> ends{QFileInfo(keeper.file()->path()).size()};
        QList<journal::Snapshot> states{keeper.state()};
        // After remove(0), index 0 is /b, so the final turn(0, 3) applies to /b.
        for (const journal::Change& c :
             {journal::Change::uploadDoneAsked(0, {7, 1}),
              journal::Change::confirmed(0, {9, 1, 0, "x"}), journal::Change::described(0),
              journal::Change::remove(0), journal::Change::turn(0, 3)}) {
            keeper.change(c);
            QVERIFY(keeper.flush());
            ends.append(QFileInfo(keeper.file()->path()).size());
            states.append(keeper.state());
        }
        const QByteArray whole = readFile(keeper.file()->path());
        // Each cut from the snapshot's end through the whole file must be read. Shorter cuts,
        // inside the snapshot, are the truncation test's case.
        for (qsizetype n = ends.first(); n <= whole.size(); ++n) {
            const journal::Decoded d = journal::decode(whole.left(n));
            QVERIFY2(d.snapshot, qPrintable(QStringLiteral("cut at %1 was refused").arg(n)));
            // Counts the ends at or below n, minus one. With n exactly at ends[1], upper_bound
            // points at ends[2], so one change is counted. At ends[1] - 1 it points at ends[1], so
            // zero changes are counted, and a change line without its last byte is left out. ends
            // grows with each append, as upper_bound needs.
            const qsizetype whole_changes =
                std::upper_bound(ends.cbegin(), ends.cend(), n) - ends.cbegin() - 1;
            QCOMPARE(*d.snapshot, states[whole_changes]);
        }
    }

    // Rows of one bad change line. The snapshot it follows has two unconfirmed photos and nothing
    // due. So "remove index 2" is off the list, "described" on index 0 comes before any confirmed,
    // and "dueDone 0" has no entry.
    void aDamagedChangeRefusesTheWhole_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("garbage") << QByteArray("\xff\xfe garbage");
        QTest::newRow("a snapshot where a change goes")
            << journal::encode(accountOnly("demo")).chopped(1);
        QTest::newRow("an unknown kind") << QByteArray(R"({"do":"explode","index":0})");
        QTest::newRow("a place off the list") << QByteArray(R"({"do":"remove","index":2})");
        QTest::newRow("a place as text") << QByteArray(R"({"do":"remove","index":"0"})");
        QTest::newRow("a place below zero") << QByteArray(R"({"do":"turn","index":-1,"turns":1})");
        QTest::newRow("turns out of range") << QByteArray(R"({"do":"turn","index":0,"turns":5})");
        QTest::newRow("described before confirmed")
            << QByteArray(R"({"do":"described","index":0})");
        QTest::newRow("confirmed with photo id 0")
            << QByteArray(R"({"do":"confirmed","index":0,"description":{"photoId":0,"albumId":1,)"
                          R"("categoryId":0,"keywords":""}})");
        QTest::newRow("a due description that is not there")
            << QByteArray(R"({"do":"dueDone","index":0})");
        QTest::newRow("an empty account") << QByteArray(R"({"do":"account","account":""})");
        QTest::newRow("a relative path added")
            << QByteArray(R"({"do":"add","photos":[{"path":"a.jpg","turns":0}]})");
    }
    // The bad line sits between two whole changes. Unlike a cut-off tail, it cannot be left out,
    // and the whole journal is refused.
    void aDamagedChangeRefusesTheWhole() {
        QFETCH(QByteArray, line);
        journal::Snapshot s = accountOnly("demo");
        s.photos = {{QStringLiteral("/a.jpg"), 0}, {QStringLiteral("/b.jpg"), 0}};
        // encodeChange ends with its own line feed. Otherwise good + line, and good + good below,
        // would merge into one line.
        const QByteArray good = journal::encodeChange(journal::Change::turn(1, 2));
        const journal::Decoded d = journal::decode(journal::encode(s) + good + line + '\n' + good);
        QVERIFY(!d.snapshot);
        QCOMPARE(d.refusal, Refusal::Corrupt);
        // Only the line itself: the same journal without it is read.
        QVERIFY(journal::decode(journal::encode(s) + good + good).snapshot);
    }

    // What the journal writes grows with the work, never with its square: a
    // run of many photos (each one's upload-done asked, confirmed and
    // described flushed on its own) stopped after half, its sent photos then
    // leaving the list in one turn. The changes of one turn are one write.
    void theJournalGrowsWithTheWorkNotItsSquare() {
        QTemporaryDir dir;
        journal::Keeper keeper;
        // The hooks count every byte the journal writes. beforeAppend adds the appended lines.
        // beforeRename adds the ".new" file about to replace the journal, so whole rewrites are
        // counted as well as appends.
        auto file = std::make_unique<journal::Journal>(dir.path());
        qint64 written = 0;
        int writes = 0;
        file->beforeAppend = [&](const QByteArray& lines) {
            written += lines.size();
            ++writes;
        };
        file->beforeRename = [&] {
            // keeper.file() is only used once the keeper is open, which happens before any write
            // calls these hooks.
            written += QFileInfo(keeper.file()->path() + QStringLiteral(".new")).size();
            ++writes;
        };
        keeper.open(std::move(file), accountOnly("demo"));
        // 300 photos, half of which go through upload-done asked, confirmed and described.
        constexpr int kPhotos = 300;
        QList<journal::Photo> photos;
        for (int i = 0; i < kPhotos; ++i)
            photos.append({QStringLiteral("/fotky/dovolená/fotka%1.jpg").arg(i), 0});
        keeper.change(journal::Change::add(photos));
        QVERIFY(keeper.flush());
        for (int i = 0; i < kPhotos / 2; ++i) {
            keeper.change(journal::Change::uploadDoneAsked(i, {1'043'000'000 + i, 12}));
            QVERIFY(keeper.flush());
            keeper.change(
                journal::Change::confirmed(i, {1000 + i, 12, 3, QStringLiteral("auto, řeka")}));
            QVERIFY(keeper.flush());
            // Described is not flushed here. The next turn's flush, or the event loop below for
            // the last photo, writes it.
            keeper.change(journal::Change::described(i));
        }
        // The encoded size of the state at its fullest. A journal rewritten whole on each of the
        // roughly 300 flushes would write hundreds of times this size. The bound below allows 8
        // times.
        const qint64 largest = journal::encode(keeper.state()).size();
        // Lets the keeper write whatever is still pending, the last described change, before the
        // write count is taken.
        QCoreApplication::processEvents();
        const int writesBeforeTheStop = writes;
        for (int i = 0; i < kPhotos / 2; ++i)
            keeper.change(journal::Change::remove(0));
        QCoreApplication::processEvents();
        // The 150 removals reach the disk as exactly one write, once events are processed.
        QCOMPARE(writes, writesBeforeTheStop + 1);
        QCOMPARE(keeper.state().photos.size(), kPhotos / 2);
        // The file decodes to the state after the stop, with only the 150 unsent photos left on
        // the list.
        QCOMPARE(*journal::decode(readFile(keeper.file()->path())).snapshot, keeper.state());
        QVERIFY2(written < 8 * largest,
                 qPrintable(QStringLiteral("%1 bytes written for a journal of at most %2")
                                .arg(written)
                                .arg(largest)));
    }

    // A write that fails (the disk is full) leaves no older journal for a
    // later start to take as current; once the disk has room again, the next
    // write is the whole state.
    void aFailedWriteLeavesNoOlderJournal_data() {
        // The failing write either appends changes to a standing snapshot or writes the keeper's
        // first whole snapshot over an older journal.
        QTest::addColumn<bool>("appending");
        QTest::newRow("a change appended") << true;
        QTest::newRow("a whole snapshot") << false;
    }
    void aFailedWriteLeavesNoOlderJournal() {
        QFETCH(bool, appending);
        QTemporaryDir dir;
        journal::Keeper keeper;
        QStringList failures;
        keeper.onWriteFailed = [&](const QString& error) { failures.append(error); };
        // Only in the whole-snapshot row: an older journal written directly. The keeper does not
        // flush before the disk fills, so its first write is the one that fails.
        if (!appending) {
            // An older journal stands, which the keeper's first write replaces.
            journal::Snapshot older = accountOnly("demo");
            older.photos = {{QStringLiteral("/a.jpg"), 0}};
            QVERIFY(journal::Journal(dir.path()).write(older));
        }
        keeper.open(std::make_unique<journal::Journal>(dir.path()), accountOnly("demo"));
        keeper.change(
            journal::Change::add({{QStringLiteral("/a.jpg"), 0}, {QStringLiteral("/b.jpg"), 0}}));
        if (appending)
            QVERIFY(keeper.flush()); // the snapshot stands; the next write appends
        // Both rows start with a journal on disk, either the keeper's snapshot or the older one.
        QVERIFY(QFileInfo::exists(keeper.file()->path()));
        {
            // Inside this scope writes fail, as the flush's false result requires.
            const testing_support::FullDisk full;
            keeper.change(journal::Change::uploadDoneAsked(0, {7, 1}));
            keeper.change(journal::Change::confirmed(0, {9, 1, 0, QString()}));
            QVERIFY(!keeper.flush());
        }
        // The failure is reported once through onWriteFailed, with a message. Neither the journal
        // nor a ".new" file is left, so a later start cannot restore a state older than the
        // keeper's.
        QCOMPARE(failures.size(), 1);
        QVERIFY(!failures.first().isEmpty());
        QVERIFY(!QFileInfo::exists(keeper.file()->path()));
        QVERIFY(!QFileInfo::exists(keeper.file()->path() + QStringLiteral(".new")));

        // Described is only valid after confirmed. Decoding succeeds and shows photo 0 described,
        // so the rewrite carries the two changes whose write failed, written as the whole state.
        keeper.change(journal::Change::described(0));
        QVERIFY(keeper.flush());
        QCOMPARE(*journal::decode(readFile(keeper.file()->path())).snapshot, keeper.state());
        QVERIFY(keeper.state().photos[0].described);
    }

    // Closing the program ends the journal, but for the descriptions it still
    // owes: those wait for the next start, and the list does not come back.
    void aCleanEndKeepsOnlyTheDescriptionsDue() {
        // /a is confirmed and then removed, so its description is due. /b stays on the list.
        QTemporaryDir dir;
        journal::Keeper keeper;
        keeper.open(std::make_unique<journal::Journal>(dir.path()), accountOnly("demo"));
        keeper.change(
            journal::Change::add({{QStringLiteral("/a.jpg"), 0}, {QStringLiteral("/b.jpg"), 0}}));
        keeper.change(journal::Change::confirmed(0, {9, 1, 0, QString()}));
        keeper.change(journal::Change::remove(0));
        QVERIFY(keeper.flush());
        // After endCleanly, the journal keeps no photos, only /a's due description, and is marked
        // endedCleanly.
        keeper.endCleanly();
        const journal::Found found = journal::Journal(dir.path()).find(QStringLiteral("demo"));
        QCOMPARE(found.kind, journal::Found::Kind::Restorable);
        QVERIFY(found.snapshot.photos.isEmpty());
        QCOMPARE(found.snapshot.due.size(), 1);
        QVERIFY(found.snapshot.endedCleanly);
        const journal::RestorePlan plan = journal::planRestore(found.snapshot);
        // The question for a cleanly ended journal leaves out the unclean-end sentence that the
        // last test finds at the start of the others.
        QVERIFY(!journal_texts::otazkaObnoveni(plan).contains(QStringLiteral("neukončil")));
        // Nothing written after the end.
        keeper.change(journal::Change::add({{QStringLiteral("/c.jpg"), 0}}));
        QCOMPARE(keeper.flush(), true);
        QCOMPARE(journal::Journal(dir.path()).find(QStringLiteral("demo")).snapshot.photos.size(),
                 0);

        // With nothing due at the end, endCleanly removes the file instead of keeping an empty
        // journal.
        QTemporaryDir other;
        journal::Keeper nothingDue;
        nothingDue.open(std::make_unique<journal::Journal>(other.path()), accountOnly("demo"));
        nothingDue.change(journal::Change::add({{QStringLiteral("/a.jpg"), 0}}));
        QVERIFY(nothingDue.flush());
        nothingDue.endCleanly();
        QVERIFY(!QFileInfo::exists(nothingDue.file()->path()));
    }

    // --- The file ----------------------------------------------------------------

    void aWrittenJournalIsFoundForItsAccount() {
        QTemporaryDir dir;
        // The nested folder does not exist yet. write must make it, and find before that reports
        // Nothing.
        journal::Journal j(dir.filePath(QStringLiteral("state/Kestrava/Zorvik")));
        QCOMPARE(j.find(QStringLiteral("jiří")).kind, journal::Found::Kind::Nothing);
        QVERIFY(j.write(fullSnapshot()));
        // The written file must not be readable by group or others.
        QCOMPARE(QFile::permissions(j.path()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        const journal::Found found = j.find(QStringLiteral("jiří"));
        QCOMPARE(found.kind, journal::Found::Kind::Restorable);
        QCOMPARE(found.snapshot, fullSnapshot());
        // Found is not consumed: until the user answers, it stays.
        QVERIFY(QFile::exists(j.path()));
        // remove deletes the file, after which find reports Nothing again.
        j.remove();
        QVERIFY(!QFile::exists(j.path()));
        QCOMPARE(j.find(QStringLiteral("jiří")).kind, journal::Found::Kind::Nothing);
    }

    // Each kind of file find must move aside rather than read or delete. A journal for "jiří"
    // found by "demo" is OtherAccount. A cut document is Corrupt. A file past kMaxJournalBytes is
    // TooLarge. A folder, a symbolic link or a file without read permission is Unreadable.
    void anUntrustedJournalIsSetAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("another account") << "account" << Refusal::OtherAccount;
        QTest::newRow("corrupt") << "corrupt" << Refusal::Corrupt;
        QTest::newRow("huge") << "huge" << Refusal::TooLarge;
        QTest::newRow("a folder") << "folder" << Refusal::Unreadable;
        QTest::newRow("a link") << "link" << Refusal::Unreadable;
        QTest::newRow("unreadable") << "unreadable" << Refusal::Unreadable;
    }
    void anUntrustedJournalIsSetAside() {
        QFETCH(QString, kind);
        QFETCH(Refusal, refusal);
        QTemporaryDir dir;
        journal::Journal j(dir.path());
        QByteArray bytes = journal::encode(fullSnapshot());
        if (kind == "corrupt") {
            // Cutting 20 bytes leaves a document no longer whole.
            bytes.chop(20);
        } else if (kind == "huge") {
            // Sparse: 17 MiB that take no room, and are never read.
            QFile file(j.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sized 1 MiB past the limit, so the refusal comes from the size alone.
            QVERIFY(file.resize(journal::kMaxJournalBytes + 1024 * 1024));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(j.path()));
        } else if (kind == "link") {
            QVERIFY(writeFile(dir.filePath("target.json"), bytes));
            QVERIFY(QFile::link(dir.filePath("target.json"), j.path()));
        }
        // The account, corrupt and unreadable rows place their bytes at the journal path. The
        // other rows have already made their file, folder or link.
        if (kind == "account" || kind == "corrupt" || kind == "unreadable")
            QVERIFY(writeFile(j.path(), bytes));
        if (kind == "unreadable") {
            // With all permissions cleared, opening must fail. A superuser can still open it, so
            // the case cannot be made and is skipped.
            QFile::setPermissions(j.path(), QFile::Permissions());
            if (QFile(j.path()).open(QIODevice::ReadOnly))
                QSKIP("files without read permission are readable here (root)");
        }

        const journal::Found found = j.find(QStringLiteral("demo"));
        QCOMPARE(found.kind, journal::Found::Kind::SetAside);
        QCOMPARE(found.refusal, refusal);
        // Nothing is left at the journal path, not even a dangling link.
        QVERIFY(!QFileInfo(j.path()).exists() && !QFileInfo(j.path()).isSymLink());
        QCOMPARE(found.setAsidePath, j.setAsidePath());
        if (kind == "account") {
            QCOMPARE(found.otherAccount, QStringLiteral("jiří"));
            // The set-aside file holds exactly the refused bytes, and the account is still
            // reported.
            QCOMPARE(readFile(found.setAsidePath), bytes);
        }
        // For a link, the link is moved aside, and the file it pointed to keeps its bytes.
        if (kind == "link")
            QCOMPARE(readFile(dir.filePath("target.json")), bytes); // the target is untouched
        // The next journal has its place, and a second refusal replaces the first.
        QVERIFY(j.write(fullSnapshot()));
        // The full snapshot is for "jiří", so a find for "demo" sets it aside again. The second
        // set-aside file replaces the first.
        QCOMPARE(j.find(QStringLiteral("demo")).kind, journal::Found::Kind::SetAside);
        QCOMPARE(readFile(j.setAsidePath()), journal::encode(fullSnapshot()));

        // The message shown names the set-aside path in the platform's native separators.
        const QString text = journal_texts::odlozeno(found, QStringLiteral("demo"));
        QVERIFY2(text.contains(QDir::toNativeSeparators(j.setAsidePath())), qPrintable(text));
    }

    // A snapshot with no photos and nothing due, but an album choice, counts as empty. find
    // reports Nothing and deletes the file, so no restore question is asked for it.
    void anEmptyJournalIsRemovedWithoutAQuestion() {
        QTemporaryDir dir;
        journal::Journal j(dir.path());
        journal::Snapshot empty;
        empty.account = QStringLiteral("demo");
        empty.choices.album = journal::Choice{1, QStringLiteral("A")};
        QVERIFY(j.write(empty));
        QCOMPARE(j.find(QStringLiteral("demo")).kind, journal::Found::Kind::Nothing);
        QVERIFY(!QFile::exists(j.path()));
    }

    // Until the new journal is whole on the disk the old one stands: a kill
    // in between leaves the old one, which is read as it was.
    void theOldJournalStandsUntilTheNewOneIsWhole() {
        QTemporaryDir dir;
        journal::Journal j(dir.path());
        // The older journal keeps only the first photo, so it differs from the one being written.
        journal::Snapshot before = fullSnapshot();
        before.photos.resize(1);
        QVERIFY(j.write(before));

        struct Killed {};
        QByteArray atRename;
        QByteArray fresh;
        // Called when the ".new" file is whole and before it replaces the journal. It records both
        // files and throws, standing for a kill at that moment.
        j.beforeRename = [&] {
            atRename = readFile(j.path());
            fresh = readFile(j.path() + QStringLiteral(".new"));
            throw Killed{};
        };
        QVERIFY_THROWS_EXCEPTION(Killed, j.write(fullSnapshot()));
        // At that moment, the journal still holds the old encoding and ".new" holds the whole new
        // one. find reads the old snapshot and ignores the leftover ".new".
        QCOMPARE(atRename, journal::encode(before));
        QCOMPARE(fresh, journal::encode(fullSnapshot()));
        QCOMPARE(j.find(QStringLiteral("jiří")).snapshot, before);

        // The next start writes over what the killed one left.
        j.beforeRename = nullptr;
        QVERIFY(j.write(fullSnapshot()));
        QCOMPARE(j.find(QStringLiteral("jiří")).snapshot, fullSnapshot());
        QVERIFY(!QFile::exists(j.path() + QStringLiteral(".new")));
    }

    void aJournalThatCannotBeWrittenSaysSo() {
        QTemporaryDir dir;
        // A file named "state" stands where a folder must be made, so write fails and gives a
        // message.
        QVERIFY(writeFile(dir.filePath("state"), "a file where the folder should be"));
        journal::Journal j(dir.filePath("state/Kestrava/Zorvik"));
        QString error;
        QVERIFY(!j.write(fullSnapshot(), &error));
        QVERIFY(!error.isEmpty());
    }

    // Two programs at once would write over each other's list: the second
    // keeps no journal, and leaves the first one's alone.
    void oneRunningProgramHoldsTheFolder() {
        QTemporaryDir dir;
        auto first = std::make_unique<journal::Journal>(dir.path());
        auto second = std::make_unique<journal::Journal>(dir.path());
        // Two Journal objects in one process on one folder: only the first claim succeeds.
        // Destroying the first releases the folder, so the second can then take it.
        QCOMPARE(first->claim(), journal::Journal::Claim::Taken);
        QVERIFY(first->claimed());
        QCOMPARE(second->claim(), journal::Journal::Claim::HeldByAnotherProgram);
        QVERIFY(!second->claimed());
        first.reset();
        QCOMPARE(second->claim(), journal::Journal::Claim::Taken);
        second.reset();

        // Another process holds it until it is killed; nothing it leaves
        // behind keeps the folder.
        QProcess holder;
        // --no-fork: the lock's holder is the process started, and nothing else.
        holder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"),
                                               dir.filePath(QStringLiteral("seznam-fotek.lock")),
                                               QStringLiteral("sleep"), QStringLiteral("60")});
        // If flock cannot be started, the case is skipped.
        if (!holder.waitForStarted())
            QSKIP("flock(1) is not installed");
        // A journal that takes the folder lets go of it again at once.
        const auto claimNow = [&] { return journal::Journal(dir.path()).claim(); };
        // Retries until flock holds the lock, because it may not have locked yet when the process
        // starts. Each temporary Journal is destroyed at once, so a claim won early does not keep
        // flock out.
        QTRY_COMPARE(claimNow(), journal::Journal::Claim::HeldByAnotherProgram);
        journal::Journal third(dir.path());
        QCOMPARE(third.claim(), journal::Journal::Claim::HeldByAnotherProgram);
        // Once the holder is killed and reaped, the same object that was refused can claim, so a
        // refused claim does not stick.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(third.claim(), journal::Journal::Claim::Taken);
    }

    // Whatever an ended program left in the lock's file (a kill between
    // making and writing it, a copy of the folder from another computer,
    // garbage), the next program keeps its journal.
    void aLeftoverLockFileKeepsNoOneOut_data() {
        // Lock files with whatever content: empty, naming another host, garbled, or naming this
        // host. In every row the claim must still be Taken, so the file's content does not decide
        // who holds the folder.
        QTest::addColumn<QByteArray>("leftover");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another host's")
            << QByteArray("4242\nsnimora-nahravac\nelsewhere.example\n");
        QTest::newRow("garbled") << QByteArray("\xff\xfe\x01garbage");
        QTest::newRow("a dead program's on this host")
            << ("999999\nsnimora-nahravac\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    void aLeftoverLockFileKeepsNoOneOut() {
        QFETCH(QByteArray, leftover);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("seznam-fotek.lock")), leftover));
        journal::Journal j(dir.path());
        QCOMPARE(j.claim(), journal::Journal::Claim::Taken);
        QVERIFY(j.claimed());
    }

    void aFolderThatCannotBeMadeSaysWhy() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("state"), "a file where the folder should be"));
        journal::Journal j(dir.filePath("state/Kestrava/Zorvik"));
        QString error;
        // A folder that cannot be made gives Failed with a message, not HeldByAnotherProgram, and
        // leaves nothing claimed.
        QCOMPARE(j.claim(&error), journal::Journal::Claim::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(!j.claimed());
    }

    // Each row gives the counts of a plan and text fragments the question must contain. The plan's
    // entries are default-built, because only their counts reach the text.
    void theQuestionSaysWhatARestoreDoes_data() {
        QTest::addColumn<int>("toList");
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("done");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("one photo") << 1 << 0 << 0 << QStringList{"Obnovit seznam 1 fotky?"};
        QTest::newRow("five, two of them confirmed, one described")
            << 3 << 2 << 1
            << QStringList{"Obnovit seznam 3 fotek?", "už přijala (2), se znovu neodešlou",
                           "s popisem (1) se do seznamu nevrátí"};
        QTest::newRow("only descriptions due")
            << 0 << 3 << 2 << QStringList{"Služba už přijala 3 fotky, ale ještě bez popisu"};
    }
    void theQuestionSaysWhatARestoreDoes() {
        QFETCH(int, toList);
        QFETCH(int, due);
        QFETCH(int, done);
        QFETCH(QStringList, says);
        journal::RestorePlan plan;
        plan.toList.resize(toList);
        plan.due.resize(due);
        plan.done = done;
        const QString text = journal_texts::otazkaObnoveni(plan);
        // For these plans, the question starts with the unclean-end sentence and a line feed.
        QVERIFY(text.startsWith(QStringLiteral("Minule se program neukončil správně.\n")));
        for (const QString& part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
    }
};

// Runs the tests under a QCoreApplication with no GUI. The growth test's processEvents needs that
// event loop.
QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
