/*
 * Checks that MemorySettingsStore and QSettingsStore, both behind SettingsStore, give the same
 * results. Text and binary values must keep their kind. Missing or removed values must read as
 * Missing or as the fallback. Data-driven tests run once per store kind. init deletes the config
 * file before each test, so every file-backed row starts empty.
 */
#include "platform/store/memory_settings_store.h"
#include "platform/store/qsettings_store.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using platform::SettingsStore;

// Both stores must behave alike: the program runs on one, most tests on the other.
class SettingsStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Any kind other than "memory" gives a file store over Zorvik.conf in dir_. Two calls give two
    // separate objects on the same file.
    std::unique_ptr<SettingsStore> make(const QString& kind) {
        if (kind == "memory")
            return std::make_unique<platform::MemorySettingsStore>();
        return std::make_unique<platform::QSettingsStore>(dir_.filePath("Zorvik.conf"));
    }

private slots:
    void init() { QFile::remove(dir_.filePath("Zorvik.conf")); }

    void valuesKeepTheirKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("qsettings") << "qsettings";
        QTest::newRow("memory") << "memory";
    }
    void valuesKeepTheirKind() {
        QFETCH(QString, kind);
        auto store = make(kind);
        // An empty group with an empty key addresses the top level's default value.
        store->writeText("", "", QStringLiteral("Snimora nahrávač"));
        store->writeText("Uzivatele", "", "2");
        store->writeText("Uzivatele", "u0", QStringLiteral("Jiří"));
        // Hex-looking text written as text must still read back as a QString, not as bytes.
        store->writeText("Uzivatele", "p0", "616263");
        // The length is passed explicitly because the data holds a NUL and 0xff; without it the
        // array would stop at the first NUL.
        const QByteArray sealed("\x00\x01\xff, binary", 13);
        store->writeBinary("Uzivatele", "p1", sealed);

        QCOMPARE(store->readText("", ""), QStringLiteral("Snimora nahrávač"));
        QCOMPARE(store->readText("Uzivatele", ""), "2");
        QCOMPARE(store->readText("Uzivatele", "u0"), QStringLiteral("Jiří"));
        QVERIFY(std::holds_alternative<QString>(store->read("Uzivatele", "p0")));
        QCOMPARE(std::get<QByteArray>(store->read("Uzivatele", "p1")), sealed);
        // The sub-key's default value is not the parent key's.
        QVERIFY(store->readText("", "") != store->readText("Uzivatele", ""));
    }

    // Reuses the same two rows, one per store kind.
    void missingAndRemovedValues_data() { valuesKeepTheirKind_data(); }
    void missingAndRemovedValues() {
        QFETCH(QString, kind);
        auto store = make(kind);
        QVERIFY(std::holds_alternative<SettingsStore::Missing>(store->read("", "version_check")));
        QCOMPARE(store->readText("", "version_date", "fallback"), "fallback");

        store->writeText("", "version_check", "1.2.3.4");
        store->remove("", "version_check");
        QVERIFY(std::holds_alternative<SettingsStore::Missing>(store->read("", "version_check")));
        store->remove("", "never_written"); // removing nothing is fine

        // A binary value read as text gives the fallback, never bytes as text.
        store->writeBinary("Uzivatele", "p0", "\x01\x02");
        QCOMPARE(store->readText("Uzivatele", "p0", "none"), "none");
    }

    void textThatLooksLikeAListStaysOneText() {
        auto store = make("qsettings");
        // In INI form an unquoted comma value can read back as a list; the store must return the
        // same single string.
        store->writeText("", "note", "a, b,c");
        QCOMPARE(store->readText("", "note"), "a, b,c");
    }

    // Two store objects share one file, and the reader must see each write with no sync or reopen.
    // So neither object may keep the file's contents between calls.
    void nothingIsHeldOpenBetweenCalls() {
        auto writer = make("qsettings");
        auto reader = make("qsettings");
        writer->writeText("Uzivatele", "vychozi", "-1");
        QCOMPARE(reader->readText("Uzivatele", "vychozi"), "-1");
        writer->writeText("Uzivatele", "vychozi", "0");
        QCOMPARE(reader->readText("Uzivatele", "vychozi"), "0");
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settings_store.moc"
