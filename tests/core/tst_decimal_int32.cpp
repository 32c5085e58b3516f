/*
 * Checks parseDecimalInt32 with data-driven rows. Each text is read twice: under the default
 * options, and under options that refuse a plus sign and allow at most 10 digits. Both expected
 * results are held as 64-bit numbers. The rows cover both ends of the 32-bit range, one step past
 * each end, and several malformed inputs.
 */
#include "core/decimal_int32.h"

#include <QTest>

class DecimalInt32Test : public QObject {
    Q_OBJECT

    static constexpr qint64 kNone = std::numeric_limits<qint64>::min(); // no number
private slots:
    // Each row is read by the default rules (any sign, any number of digits)
    // and by the strict ones of the album and category lists (a minus sign
    // only, at most 10 digits).
    void readingByTheRules_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("byDefault");
        QTest::addColumn<qint64>("strictly");
        const qint64 none = kNone;
        QTest::newRow("plain") << QByteArray("2097152") << 2097152LL << 2097152LL;
        QTest::newRow("zero") << QByteArray("0") << 0LL << 0LL;
        QTest::newRow("minus") << QByteArray("-5") << -5LL << -5LL;
        QTest::newRow("plus") << QByteArray("+5") << 5LL << none;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647LL << 2147483647LL;
        // 2147483648 has only ten digits but is one above the 32-bit maximum, so both readings
        // reject it on value, not on length.
        QTest::newRow("one beyond") << QByteArray("2147483648") << none << none;
        QTest::newRow("smallest") << QByteArray("-2147483648") << -2147483648LL << -2147483648LL;
        QTest::newRow("one below") << QByteArray("-2147483649") << none << none;
        // The value is only 1, but eleven characters exceed the strict limit of 10 digits; the
        // default reading counts any number of digits, so the leading zeros are accepted.
        QTest::newRow("eleven digits, leading zeros") << QByteArray("00000000001") << 1LL << none;
        // Four hundred nines overflow the range under either option.
        QTest::newRow("very long") << QByteArray(400, '9') << none << none;
        QTest::newRow("empty") << QByteArray() << none << none;
        QTest::newRow("a sign alone") << QByteArray("-") << none << none;
        QTest::newRow("two signs") << QByteArray("+-5") << none << none;
        QTest::newRow("a blank before") << QByteArray(" 5") << none << none;
        QTest::newRow("a line break after") << QByteArray("5\n") << none << none;
        QTest::newRow("hex") << QByteArray("0x10") << none << none;
        QTest::newRow("decimal point") << QByteArray("1.5") << none << none;
    }
    void readingByTheRules() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, byDefault);
        QFETCH(qint64, strictly);
        // An empty optional is shown as kNone, the 64-bit minimum, which lies outside the 32-bit
        // range, so no parsed value can be mistaken for "no number".
        const auto shown = [](std::optional<qint32> value) { return value ? *value : kNone; };
        QCOMPARE(shown(parseDecimalInt32(text)), byDefault);
        QCOMPARE(shown(parseDecimalInt32(text, {.plusSign = false, .mostDigits = 10})), strictly);
    }
};

QTEST_GUILESS_MAIN(DecimalInt32Test)
#include "tst_decimal_int32.moc"
