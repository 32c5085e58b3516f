/*
 * Checks the conversion between QString and Windows-1250 bytes in both directions on paired rows.
 * It also checks that characters outside the code page still yield one byte each instead of being
 * dropped.
 */
#include "core/windows1250.h"

#include <QTest>

class Windows1250Test : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "abc 123" << QByteArray("abc 123");
        QTest::newRow("czech") << QStringLiteral("Jiří") << QByteArray("\x4A\x69\xF8\xED");
        QTest::newRow("capitals") << QStringLiteral("ŽLUŤOUČKÝ")
                                  << QByteArray("\x8E\x4C\x55\x8D\x4F\x55\xC8\x4B\xDD");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toWindows1250(text), bytes);
        QCOMPARE(fromWindows1250(bytes), text);
    }

    // The text has five characters; one of them has no Windows-1250 byte, and the size of 5 shows
    // it is replaced by a byte rather than skipped.
    void charactersOutsideTheCodePageDoNotVanish() {
        const QByteArray bytes = toWindows1250(QStringLiteral("a€b日c"));
        QCOMPARE(bytes.size(), 5);     // one byte per character, none dropped
        QCOMPARE(bytes.at(1), '\x80'); // the euro sign exists in 1250
    }
};

QTEST_GUILESS_MAIN(Windows1250Test)
#include "tst_windows1250.moc"
