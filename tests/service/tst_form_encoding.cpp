/*
 * Checks KodujHodnotu, which escapes a value for a form body. A data-driven slot pairs each input
 * with its expected escaped text, and a second slot joins encoded values into a login-style body.
 */
#include "service/form_encoding.h"

#include <QTest>

class TestFormEncoding : public QObject {
    Q_OBJECT

private slots:
    void encodesEachByte_data();
    void encodesEachByte();
    void joinedBodyKeepsItsFields();
};

void TestFormEncoding::encodesEachByte_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("space") << QStringLiteral("a b") << QStringLiteral("a+b");
    // Each character becomes one byte before it is escaped: é gives %E9 and € gives %80.
    QTest::newRow("czech letters") << QStringLiteral("Jiří") << QStringLiteral("Ji%F8%ED");
    QTest::newRow("separators") << QStringLiteral("1+1=2") << QStringLiteral("1%2B1%3D2");
    QTest::newRow("the five escaped")
        << QStringLiteral("#%&+=") << QStringLiteral("%23%25%26%2B%3D");
    QTest::newRow("e acute") << QStringLiteral("é") << QStringLiteral("%E9");
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("a%0Ab");
    QTest::newRow("control bytes")
        << QString(QChar(0x01)) + QChar(0x1F) << QStringLiteral("%01%1F");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("euro sign is byte 0x80") << QStringLiteral("€") << QStringLiteral("%80");

    // Every printable ASCII byte but the space and the five escaped ones, and 0x7F.
    QString printable;
    // Of the 95 characters from 0x21 to 0x7F, the five escaped ones are skipped, which leaves 90
    // that must come back unchanged.
    for (char16_t c = 0x21; c <= 0x7F; ++c) {
        if (!QStringLiteral("#%&+=").contains(QChar(c)))
            printable += QChar(c);
    }
    QTest::newRow("printable ascii incl. / ? ~ and 0x7F") << printable << printable;
}

void TestFormEncoding::encodesEachByte() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(KodujHodnotu(value), encoded);
}

void TestFormEncoding::joinedBodyKeepsItsFields() {
    // The & and = inside the password come out as %26 and %3D, so the body still splits into
    // exactly three fields.
    const QString body = QStringLiteral("js=0&name=") + KodujHodnotu(QStringLiteral("Jiří a")) +
                         QStringLiteral("&pass=") + KodujHodnotu(QStringLiteral("a&b=c"));
    QCOMPARE(body, QStringLiteral("js=0&name=Ji%F8%ED+a&pass=a%26b%3Dc"));
}

QTEST_GUILESS_MAIN(TestFormEncoding)
#include "tst_form_encoding.moc"
