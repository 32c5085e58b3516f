/*
 * Table-driven checks of parseListReply and indexOfName. The parse rows feed raw Windows-1250
 * reply bytes: each LF-terminated "id TAB name" line gives one entry, an unterminated last line is
 * dropped, and one CR before the LF is stripped. Lines with a bad id, an empty name, a NUL byte or
 * no TAB are skipped without affecting their neighbours. The name rows expect the index of the
 * first match that is exact apart from letter case, or -1.
 */
#include "albums/list_reply.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<ListEntry>)

namespace {

// Expected names are written as UTF-8 literals, so matching them proves the parser decoded the
// reply bytes.
ListEntry entry(qint32 id, const char* utf8Name) {
    return {id, QString::fromUtf8(utf8Name)};
}

// Flattens entries to "id:name | ..." so that a failing row prints readable values before the full
// list comparison.
QString describe(const QList<ListEntry>& entries) {
    QStringList parts;
    for (const ListEntry& e : entries)
        parts.append(QString::number(e.id) + QLatin1Char(':') + e.name);
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestListReply : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void nameFoundIgnoringCase_data();
    void nameFoundIgnoringCase();
};

void TestListReply::parse_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<ListEntry>>("expected");

    const QList<ListEntry> twoAlbums{entry(12, "Dovolená"), entry(7, "Rodina")};
    QTest::newRow("two albums") << QByteArray("12\tDovolen\xE1\n7\tRodina\n") << twoAlbums;
    QTest::newRow("empty") << QByteArray() << QList<ListEntry>{};
    QTest::newRow("last line without LF is left out")
        << QByteArray("12\tDovolen\xE1\n7\tRodina") << QList<ListEntry>{entry(12, "Dovolená")};
    QTest::newRow("only a line without LF") << QByteArray("7\tRodina") << QList<ListEntry>{};
    QTest::newRow("Czech letters of Windows-1250")
        << QByteArray("3\tL\xE9to u \x8E\xEF\xE1ru\n4\t\x8A\x9A\xE8\xF8\xFD\n")
        << QList<ListEntry>{entry(3, "Léto u Žďáru"), entry(4, "Šščřý")};
    QTest::newRow("CR LF: the CR is no part of the name")
        << QByteArray("12\tDovolen\xE1\r\n7\tRodina\r\n") << twoAlbums;
    // Only the one CR next to the LF is removed; the earlier CR stays part of the name.
    QTest::newRow("only one CR goes")
        << QByteArray("1\tA\r\r\n") << QList<ListEntry>{entry(1, "A\r")};
    QTest::newRow("ampersand and spaces kept")
        << QByteArray("5\tTom & Jerry \n") << QList<ListEntry>{entry(5, "Tom & Jerry ")};
    // The line splits at its first TAB only.
    QTest::newRow("a second TAB belongs to the name")
        << QByteArray("5\ta\tb\n") << QList<ListEntry>{entry(5, "a\tb")};
    // Ids cover the signed 32-bit range; both limits and zero are accepted.
    QTest::newRow("32-bit range") << QByteArray("2147483647\tMax\n-2147483648\tMin\n0\tNula\n")
                                  << QList<ListEntry>{entry(2147483647, "Max"),
                                                      entry(-2147483648, "Min"), entry(0, "Nula")};

    // Lines that name no entry are passed over; the lines around them count.
    QTest::newRow("line without TAB")
        << QByteArray("12\tDovolen\xE1\nbez tabul\xE1toru\n7\tRodina\n") << twoAlbums;
    QTest::newRow("trailing line without TAB")
        << QByteArray("12\tDovolen\xE1\n7\tRodina\nkonec\n") << twoAlbums;
    // An id must be plain decimal digits, with a minus sign allowed: letters, trailing junk, an
    // empty id, a leading space and a plus sign each reject the line.
    QTest::newRow("identifier not a number")
        << QByteArray("12\tDovolen\xE1\nabc\tX\n1x\tY\n\tZ\n 3\tW\n+4\tV\n7\tRodina\n")
        << twoAlbums;
    // Values just outside qint32 reject the line.
    QTest::newRow("identifier beyond 32 bits")
        << QByteArray("2147483648\tA\n-2147483649\tB\n99999999999\tC\n12\tDovolen\xE1\n7\tRodina\n")
        << twoAlbums;
    // "9\t\r" is empty once the CR is stripped, so it is skipped like "8\t".
    QTest::newRow("empty name") << QByteArray("12\tDovolen\xE1\n8\t\n9\t\r\n7\tRodina\n")
                                << twoAlbums;
    // The explicit length of 31 keeps the embedded NUL bytes, which would otherwise end the
    // literal; a NUL in either the name or the id rejects the line.
    QTest::newRow("NUL byte") << QByteArray("12\tDovolen\xE1\n8\tA\0B\n\0\tC\n7\tRodina\n", 31)
                              << twoAlbums;
    QTest::newRow("empty lines") << QByteArray("\n\n12\tDovolen\xE1\n\r\n7\tRodina\n") << twoAlbums;
    // No line of the page has a TAB, so an error page yields an empty list.
    QTest::newRow("an HTML error page")
        << QByteArray("<html>\n<body>Chyba</body>\n</html>\n") << QList<ListEntry>{};
}

void TestListReply::parse() {
    QFETCH(QByteArray, reply);
    QFETCH(QList<ListEntry>, expected);
    const QList<ListEntry> entries = parseListReply(reply);
    QCOMPARE(describe(entries), describe(expected));
    QCOMPARE(entries, expected);
}

void TestListReply::nameFoundIgnoringCase_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("index");

    // "RODINA" comes before "Rodina", so finding "rodina" at index 1 shows that the first match
    // wins.
    const QStringList albums{"Dovolená", "RODINA", "Rodina", "Žďár", "Tom & Jerry"};
    QTest::newRow("same spelling") << albums << "Dovolená" << 0;
    QTest::newRow("other case, first match wins") << albums << "rodina" << 1;
    QTest::newRow("Czech capitals") << albums << "ŽĎÁR" << 3;
    QTest::newRow("Czech small letters") << QStringList{"ŽĎÁR"} << "žďár" << 0;
    // Accents are not folded, so "Zdar" does not match "Žďár".
    QTest::newRow("accents are not case") << albums << "Zdar" << -1;
    QTest::newRow("ampersand") << albums << "TOM & JERRY" << 4;
    QTest::newRow("gone") << albums << "Hory" << -1;
    // An empty wanted name gives -1.
    QTest::newRow("no earlier choice") << albums << "" << -1;
    QTest::newRow("empty list") << QStringList{} << "Rodina" << -1;
    // Whitespace is not trimmed; only letter case is ignored.
    QTest::newRow("trailing space differs") << albums << "Rodina " << -1;
}

void TestListReply::nameFoundIgnoringCase() {
    QFETCH(QStringList, names);
    QFETCH(QString, wanted);
    QFETCH(int, index);
    QList<ListEntry> entries;
    for (const QString& name : names)
        entries.append({static_cast<qint32>(entries.size() + 1), name});
    QCOMPARE(indexOfName(entries, wanted), qsizetype(index));
}

QTEST_GUILESS_MAIN(TestListReply)
#include "tst_list_reply.moc"
