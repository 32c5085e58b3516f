// What each account sent where: kept across starts, one account's apart from
// another's, bounded, and never a reason to fail.
#include "journal/sent_history.h"
#include "platform/hash/file_hash.h"
#include "tests/support/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testing_support::readFile;
using testing_support::writeFile;

namespace {

// As the photo list knows a photo by its content (photos::otiskObsahu).
QByteArray hashOf(const QByteArray& content) {
    return platform::FileHash::of(content);
}

const QDateTime kMonday = QDateTime(QDate(2025, 3, 10), QTime(14, 5), Qt::UTC);

} // namespace

class SentHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void aSendIsRememberedForItsAlbumAcrossStarts() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("state"));
        {
            journal::SentHistory h(folder, QStringLiteral("demo"));
            QVERIFY(!h.sentAnywhere(hashOf("a")));
            h.record(hashOf("a"), 12, kMonday);
            h.record(hashOf("a"), 12, kMonday.addDays(2));
            h.record(hashOf("b"), -7, kMonday.addDays(1));
        }
        const journal::SentHistory h(folder, QStringLiteral("demo"));
        QCOMPARE(h.sentTo(hashOf("a"), 12), kMonday.addDays(2)); // the last send
        QCOMPARE(h.sentTo(hashOf("a"), 13), std::nullopt);
        QCOMPARE(h.sentTo(hashOf("b"), -7), kMonday.addDays(1));
        QCOMPARE(h.sentAnywhere(hashOf("b")), kMonday.addDays(1));
        QCOMPARE(h.sentAnywhere(hashOf("c")), std::nullopt);
        // The file holds hashes, albums and times only.
        const QByteArray file = readFile(h.path());
        QVERIFY(file.contains(hashOf("a").toHex()));
        QVERIFY(QFileInfo(h.path()).size() < 400);
        QCOMPARE(QFile::permissions(h.path()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    void accountsKeepTheirOwn() {
        QTemporaryDir dir;
        journal::SentHistory demo(dir.path(), QStringLiteral("demo"));
        demo.record(hashOf("a"), 1, kMonday);
        const journal::SentHistory jiri(dir.path(), QStringLiteral("jiří"));
        QVERIFY(!jiri.sentAnywhere(hashOf("a")));
        QVERIFY(jiri.path() != demo.path());

        // Another account's file in this one's place is not this account's.
        QVERIFY(QFile::copy(demo.path(), dir.filePath(QStringLiteral("copy"))));
        QFile::remove(jiri.path());
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("copy")), jiri.path()));
        QVERIFY(
            !journal::SentHistory(dir.path(), QStringLiteral("jiří")).sentAnywhere(hashOf("a")));
    }

    // A line cut short by an end in the middle of writing costs that line
    // only: the next send stands on a line of its own.
    void aTornLastLineCostsOnlyItself() {
        QTemporaryDir dir;
        QString path;
        {
            journal::SentHistory h(dir.path(), QStringLiteral("demo"));
            h.record(hashOf("a"), 1, kMonday);
            path = h.path();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(hashOf("b").toHex().left(20));
        file.close();
        {
            journal::SentHistory h(dir.path(), QStringLiteral("demo"));
            QCOMPARE(h.size(), 1);
            h.record(hashOf("c"), 1, kMonday);
        }
        const journal::SentHistory h(dir.path(), QStringLiteral("demo"));
        QVERIFY(h.sentTo(hashOf("a"), 1));
        QVERIFY(h.sentTo(hashOf("c"), 1));
        QCOMPARE(h.size(), 2);
    }

    void aDamagedHistoryOnlyLosesTheMarks_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02 not a history\n", 22);
        QTest::newRow("another program's file") << QByteArray("[1,2,3]\n");
        QTest::newRow("lines without a header") << QByteArray(hashOf("a").toHex() + "\t1\t100\n");
        QTest::newRow("malformed lines")
            << QByteArray("snimora-nahravac odeslano 2\tdemo\nxyz\t1\t2\n" + hashOf("a").toHex() +
                          "\tdvanáct\t3\n" + hashOf("a").toHex() + "\t1\n");
    }
    void aDamagedHistoryOnlyLosesTheMarks() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = journal::SentHistory(dir.path(), QStringLiteral("demo")).path();
        QVERIFY(writeFile(path, content));
        {
            journal::SentHistory h(dir.path(), QStringLiteral("demo"));
            QVERIFY(!h.sentAnywhere(hashOf("a")));
            h.record(hashOf("b"), 5, kMonday);
        }
        QCOMPARE(journal::SentHistory(dir.path(), QStringLiteral("demo")).sentTo(hashOf("b"), 5),
                 kMonday);
    }

    void aHistoryThatCannotBeWrittenKeepsItsMarksForTheRun() {
        QTemporaryDir dir;
        QVERIFY(
            writeFile(dir.filePath(QStringLiteral("state")), "a file where the folder should be"));
        journal::SentHistory h(dir.filePath(QStringLiteral("state")), QStringLiteral("demo"));
        h.record(hashOf("a"), 1, kMonday);
        QCOMPARE(h.sentTo(hashOf("a"), 1), kMonday);
    }

    void onlyAContentHashIsRecorded_data() {
        QTest::addColumn<QByteArray>("hash");
        QTest::newRow("empty: the file could not be read") << QByteArray();
        QTest::newRow("a hash of the older kind")
            << QCryptographicHash::hash("a", QCryptographicHash::Blake2b_256);
        QTest::newRow("one byte short") << hashOf("a").chopped(1);
    }
    void onlyAContentHashIsRecorded() {
        QFETCH(QByteArray, hash);
        QTemporaryDir dir;
        journal::SentHistory h(dir.path(), QStringLiteral("demo"));
        h.record(hash, 1, kMonday);
        QCOMPARE(h.size(), 0);
        QVERIFY(!QFile::exists(h.path()));
    }

    // A history written when photos were known by a BLAKE2b hash holds no
    // hash a photo is known by now: none of its lines is read as one, and
    // the next send starts the file afresh in the present format.
    void aHistoryOfTheOlderHashIsReplacedNotMisread() {
        QTemporaryDir dir;
        const QString path = journal::SentHistory(dir.path(), QStringLiteral("demo")).path();
        const QByteArray older = QCryptographicHash::hash("a", QCryptographicHash::Blake2b_256);
        // Its first half written as a present hash would be.
        QVERIFY(writeFile(path, "snimora-nahravac odeslano 1\tdemo\n" + older.toHex() +
                                    "\t1\t100\n" + older.left(16).toHex() + "\t1\t100\n"));
        {
            journal::SentHistory h(dir.path(), QStringLiteral("demo"));
            QCOMPARE(h.size(), 0);
            QVERIFY(!h.sentAnywhere(older.left(16)));
            h.record(hashOf("b"), 5, kMonday);
        }
        const QByteArray file = readFile(path);
        QVERIFY(file.startsWith("snimora-nahravac odeslano 2\tdemo\n"));
        QVERIFY(!file.contains(older.left(16).toHex()));
        const journal::SentHistory h(dir.path(), QStringLiteral("demo"));
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.sentTo(hashOf("b"), 5), kMonday);
    }

    // The newest sends are kept, the oldest go; the file never grows past
    // a quarter over the bound.
    void theHistoryIsBounded() {
        QTemporaryDir dir;
        const int bound = journal::SentHistory::kBound;
        QString path = journal::SentHistory(dir.path(), QStringLiteral("demo")).path();
        QByteArray lines = "snimora-nahravac odeslano 2\tdemo\n";
        for (int i = 0; i < bound + bound / 4; ++i)
            lines += hashOf(QByteArray::number(i)).toHex() + "\t1\t" + QByteArray::number(i) + '\n';
        QVERIFY(writeFile(path, lines));
        {
            journal::SentHistory h(dir.path(), QStringLiteral("demo"));
            QCOMPARE(h.size(), bound + bound / 4);
            h.record(hashOf("newest"), 1, kMonday);
            QCOMPARE(h.size(), bound);
            QVERIFY(h.sentTo(hashOf("newest"), 1));
            QVERIFY(!h.sentAnywhere(hashOf(QByteArray::number(bound / 4))));
            QVERIFY(h.sentAnywhere(hashOf(QByteArray::number(bound / 4 + 1))));
        }
        const journal::SentHistory h(dir.path(), QStringLiteral("demo"));
        QCOMPARE(h.size(), bound);
        QVERIFY(h.sentTo(hashOf("newest"), 1));
        QVERIFY(QFileInfo(path).size() < qint64(bound) * 100);

        // A file past any bound this program keeps is started afresh.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(64 * 1024 * 1024));
        file.close();
        QCOMPARE(journal::SentHistory(dir.path(), QStringLiteral("demo")).size(), 0);
    }
};

QTEST_GUILESS_MAIN(SentHistoryTest)
#include "tst_sent_history.moc"
