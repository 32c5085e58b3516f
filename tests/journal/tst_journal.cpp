// The journal of the work under way: its bytes, every refusal of what a
// journal cannot be, the restore it leads to, and the file's life.
#include "journal/journal.h"
#include "journal/journal_texts.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using journal::Refusal;
using testing_support::readFile;
using testing_support::writeFile;

Q_DECLARE_METATYPE(journal::Refusal)

namespace {

journal::Snapshot fullSnapshot() {
    journal::Snapshot s;
    s.account = QStringLiteral("jiří");
    s.photos = {
        {QStringLiteral("/home/j/Léto 2005.PNG"), 0, std::nullopt, false},
        {QStringLiteral("/home/j/a&b.jpg"), -3,
         journal::Description{812, 12, 3, QStringLiteral("auto, řeka")}, false},
        {QStringLiteral("/home/j/c.jpg"), 2, journal::Description{813, 12, 3, QString()}, true},
    };
    s.due = {{QStringLiteral("/mnt/karta/d.jpeg"),
              journal::Description{700, -5, 0, QStringLiteral("staré")}}};
    s.album = journal::Choice{12, QStringLiteral("Dovolená")};
    s.category = journal::Choice{3, QStringLiteral("Příroda")};
    s.keywords = QStringLiteral("auto, řeka");
    return s;
}

QJsonObject fullObject() {
    return QJsonDocument::fromJson(journal::encode(fullSnapshot())).object();
}

// Sets a value at a path of keys and array indices ("photos/1/turns").
QJsonValue setAt(QJsonValue node, QStringList path, const QJsonValue& value) {
    if (path.isEmpty())
        return value;
    const QString key = path.takeFirst();
    bool isIndex = false;
    const int index = key.toInt(&isIndex);
    if (isIndex) {
        QJsonArray array = node.toArray();
        array[index] = setAt(array[index], path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    if (value.isUndefined() && path.isEmpty())
        object.remove(key);
    else
        object[key] = setAt(object[key], path, value);
    return object;
}

} // namespace

class JournalTest : public QObject {
    Q_OBJECT

private slots:
    void aSnapshotComesBackAsItWasWritten() {
        const journal::Snapshot s = fullSnapshot();
        const journal::Decoded d = journal::decode(journal::encode(s));
        QCOMPARE(d.refusal, Refusal::None);
        QVERIFY(d.snapshot);
        QCOMPARE(*d.snapshot, s);

        journal::Snapshot bare;
        bare.account = QStringLiteral("demo");
        bare.photos = {{QStringLiteral("/a.jpg"), 1, std::nullopt, false}};
        QCOMPARE(*journal::decode(journal::encode(bare)).snapshot, bare);
    }

    // A journal cut off anywhere (the disk filled, a copy broke off) is never
    // taken for a shorter one.
    void everyTruncationIsRefused() {
        const QByteArray whole = journal::encode(fullSnapshot());
        // The last byte is the line feed after the document.
        for (qsizetype n = 0; n < whole.size() - 1; ++n) {
            const journal::Decoded d = journal::decode(whole.left(n));
            if (d.snapshot)
                QFAIL(qPrintable(QStringLiteral("a journal cut at %1 bytes was read").arg(n)));
            QCOMPARE(d.refusal, Refusal::Corrupt);
        }
    }

    void handEditedValuesRefuseTheWhole_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        QTest::addColumn<Refusal>("refusal");
        const auto row = [](const char* name, const char* where, const QJsonValue& value,
                            Refusal refusal = Refusal::Corrupt) {
            QTest::newRow(name) << QString::fromLatin1(where) << value << refusal;
        };
        row("a newer version", "version", 2, Refusal::NewerVersion);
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
        row("a path with a NUL", "photos/0/path", QStringLiteral("/a.jpg") + QChar(0) + "x");
        row("a path too long", "photos/0/path", QStringLiteral("/") + QString(5000, 'a'));
        row("a path as a number", "photos/0/path", 5);
        row("turns out of range", "photos/0/turns", 4);
        row("turns below range", "photos/0/turns", -4);
        row("turns fractional", "photos/0/turns", 0.5);
        row("turns missing", "photos/0/turns", QJsonValue::Undefined);
        row("photo id 0", "photos/1/confirmed/photoId", 0);
        row("photo id negative", "photos/1/confirmed/photoId", -1);
        row("photo id past 32 bits", "photos/1/confirmed/photoId", 4294967296.0);
        row("album id past 32 bits", "photos/1/confirmed/albumId", 2147483648.0);
        row("category id missing", "photos/1/confirmed/categoryId", QJsonValue::Undefined);
        row("keywords as a list", "photos/1/confirmed/keywords", QJsonArray{});
        row("described but never confirmed", "photos/0/described", true);
        row("described as text", "photos/2/described", QStringLiteral("ano"));
        row("a due description without its photo id", "due/0/description/photoId",
            QJsonValue::Undefined);
        row("a due description with a relative path", "due/0/path", QStringLiteral("d.jpg"));
        row("album without a name", "album/name", QJsonValue::Undefined);
        row("album id as text", "album/id", QStringLiteral("12"));
        row("category as a number", "category", 3);
        row("keywords too long", "keywords", QString(70 * 1024, QLatin1Char('x')));
        row("not an object", "", QJsonArray{});
    }
    void handEditedValuesRefuseTheWhole() {
        QFETCH(QString, where);
        QFETCH(QJsonValue, value);
        QFETCH(Refusal, refusal);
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
        QJsonObject o = fullObject();
        o[QStringLiteral("poznámka")] = QStringLiteral("upraveno ručně");
        o[QStringLiteral("album")] = QJsonValue::Null;
        const journal::Decoded d =
            journal::decode(QJsonDocument(o).toJson(QJsonDocument::Indented));
        QVERIFY(d.snapshot);
        QVERIFY(!d.snapshot->album);
        QCOMPARE(d.snapshot->photos, fullSnapshot().photos);
    }

    void garbageIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeros, as a cut power can leave a file") << QByteArray(4096, '\0');
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10);
        QTest::newRow("a string") << QByteArray("\"seznam\"");
        QTest::newRow("deep nesting") << QByteArray(100000, '[');
        QTest::newRow("two documents") << journal::encode(fullSnapshot()).repeated(2);
    }
    void garbageIsRefused() {
        QFETCH(QByteArray, bytes);
        const journal::Decoded d = journal::decode(bytes);
        QVERIFY(!d.snapshot);
        QCOMPARE(d.refusal, Refusal::Corrupt);
    }

    void restorePutsBackWhatWasNotConfirmed() {
        const journal::RestorePlan plan = journal::planRestore(fullSnapshot());
        // Back on the list in order, with its turns; confirmed: only the
        // description, the run's own; described: done.
        QCOMPARE(plan.toList.size(), 1);
        QCOMPARE(plan.toList[0].path, QStringLiteral("/home/j/Léto 2005.PNG"));
        QCOMPARE(plan.due.size(), 2);
        QCOMPARE(plan.due[0].path, QStringLiteral("/home/j/a&b.jpg"));
        QCOMPARE(plan.due[0].description,
                 (journal::Description{812, 12, 3, QStringLiteral("auto, řeka")}));
        QCOMPARE(plan.due[1].path, QStringLiteral("/mnt/karta/d.jpeg"));
        QCOMPARE(plan.done, 1);

        journal::Snapshot turned;
        turned.account = QStringLiteral("demo");
        for (int t = -3; t <= 3; ++t)
            turned.photos.append({QStringLiteral("/f%1.jpg").arg(t + 3), t, std::nullopt, false});
        const journal::RestorePlan all = journal::planRestore(turned);
        QCOMPARE(all.toList, turned.photos);
        QVERIFY(all.due.isEmpty());
        QCOMPARE(all.done, 0);
    }

    // --- The file ----------------------------------------------------------------

    void aWrittenJournalIsFoundForItsAccount() {
        QTemporaryDir dir;
        journal::Journal j(dir.filePath(QStringLiteral("state/Kestrava/Zorvik")));
        QCOMPARE(j.find(QStringLiteral("jiří")).kind, journal::Found::Kind::Nothing);
        QVERIFY(j.write(fullSnapshot()));
        QCOMPARE(QFile::permissions(j.path()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        const journal::Found found = j.find(QStringLiteral("jiří"));
        QCOMPARE(found.kind, journal::Found::Kind::Restorable);
        QCOMPARE(found.snapshot, fullSnapshot());
        // Found is not consumed: until the user answers, it stays.
        QVERIFY(QFile::exists(j.path()));
        j.remove();
        QVERIFY(!QFile::exists(j.path()));
        QCOMPARE(j.find(QStringLiteral("jiří")).kind, journal::Found::Kind::Nothing);
    }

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
            bytes.chop(20);
        } else if (kind == "huge") {
            // Sparse: 17 MiB that take no room, and are never read.
            QFile file(j.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(journal::kMaxJournalBytes + 1024 * 1024));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(j.path()));
        } else if (kind == "link") {
            QVERIFY(writeFile(dir.filePath("target.json"), bytes));
            QVERIFY(QFile::link(dir.filePath("target.json"), j.path()));
        }
        if (kind == "account" || kind == "corrupt" || kind == "unreadable")
            QVERIFY(writeFile(j.path(), bytes));
        if (kind == "unreadable") {
            QFile::setPermissions(j.path(), QFile::Permissions());
            if (QFile(j.path()).open(QIODevice::ReadOnly))
                QSKIP("files without read permission are readable here (root)");
        }

        const journal::Found found = j.find(QStringLiteral("demo"));
        QCOMPARE(found.kind, journal::Found::Kind::SetAside);
        QCOMPARE(found.refusal, refusal);
        QVERIFY(!QFileInfo(j.path()).exists() && !QFileInfo(j.path()).isSymLink());
        QCOMPARE(found.setAsidePath, j.setAsidePath());
        if (kind == "account") {
            QCOMPARE(found.otherAccount, QStringLiteral("jiří"));
            QCOMPARE(readFile(found.setAsidePath), bytes);
        }
        if (kind == "link")
            QCOMPARE(readFile(dir.filePath("target.json")), bytes); // the target is untouched
        // The next journal has its place, and a second refusal replaces the first.
        QVERIFY(j.write(fullSnapshot()));
        QCOMPARE(j.find(QStringLiteral("demo")).kind, journal::Found::Kind::SetAside);
        QCOMPARE(readFile(j.setAsidePath()), journal::encode(fullSnapshot()));

        const QString text = journal_texts::odlozeno(found, QStringLiteral("demo"));
        QVERIFY2(text.contains(QDir::toNativeSeparators(j.setAsidePath())), qPrintable(text));
    }

    void anEmptyJournalIsRemovedWithoutAQuestion() {
        QTemporaryDir dir;
        journal::Journal j(dir.path());
        journal::Snapshot empty;
        empty.account = QStringLiteral("demo");
        empty.album = journal::Choice{1, QStringLiteral("A")};
        QVERIFY(j.write(empty));
        QCOMPARE(j.find(QStringLiteral("demo")).kind, journal::Found::Kind::Nothing);
        QVERIFY(!QFile::exists(j.path()));
    }

    // Until the new journal is whole on the disk the old one stands: a kill
    // in between leaves the old one, which is read as it was.
    void theOldJournalStandsUntilTheNewOneIsWhole() {
        QTemporaryDir dir;
        journal::Journal j(dir.path());
        journal::Snapshot before = fullSnapshot();
        before.photos.resize(1);
        QVERIFY(j.write(before));

        struct Killed {};
        QByteArray atRename;
        QByteArray fresh;
        j.beforeRename = [&] {
            atRename = readFile(j.path());
            fresh = readFile(j.path() + QStringLiteral(".new"));
            throw Killed{};
        };
        QVERIFY_THROWS_EXCEPTION(Killed, j.write(fullSnapshot()));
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
        if (!holder.waitForStarted())
            QSKIP("flock(1) is not installed");
        // A journal that takes the folder lets go of it again at once.
        const auto claimNow = [&] { return journal::Journal(dir.path()).claim(); };
        QTRY_COMPARE(claimNow(), journal::Journal::Claim::HeldByAnotherProgram);
        journal::Journal third(dir.path());
        QCOMPARE(third.claim(), journal::Journal::Claim::HeldByAnotherProgram);
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(third.claim(), journal::Journal::Claim::Taken);
    }

    // Whatever an ended program left in the lock's file (a kill between
    // making and writing it, a copy of the folder from another computer,
    // garbage), the next program keeps its journal.
    void aLeftoverLockFileKeepsNoOneOut_data() {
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
        QCOMPARE(j.claim(&error), journal::Journal::Claim::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(!j.claimed());
    }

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
        QVERIFY(text.startsWith(QStringLiteral("Minule se program neukončil správně.\n")));
        for (const QString& part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
