/*
 * Tests the pure helpers that read the service's answers and build page addresses.
 * readLoginRedirect turns a login redirect's Location into a session id or a verdict. megabytes
 * and dataLimitCaption format the byte counts, and dataLimitNumber parses one token of the limit
 * answer. serviceAddress builds each page's address from a PageContext of hosts, session id, nick
 * and optional album. Every slot is data-driven except the locale check and the host-settings
 * check, which build their inputs directly.
 */
#include "service/data_limit.h"
#include "service/login_redirect.h"
#include "service/service_pages.h"

#include <QLocale>
#include <QTest>

using Kind = LoginRedirect::Kind;
// Registers the enum so that addColumn<Kind> and QFETCH can carry it as a test-data column.
Q_DECLARE_METATYPE(LoginRedirect::Kind)

// The pieces of the service's answers that the program reads, and the page
// addresses it builds from them.
class ServiceAnswersTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show the rules. The session id is the first path segment, after an optional scheme
    // and host, and it ends at a slash or a query. A ~guest~ segment there means Refused. No
    // segment, an empty one, a bare relative name, or a segment with a line break, %, a blank,
    // non-ASCII, a backslash, . or .. gives Unreadable with an empty sessid.
    void theLoginRedirect_data() {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("sessid");
        QTest::newRow("absolute") << QByteArray("http://login.snimora.cz/a1b2c3/unewest.php")
                                  << Kind::Session << "a1b2c3";
        QTest::newRow("whatever follows the segment")
            << QByteArray("http://h/x_y-z.1/a/b/c?d=e") << Kind::Session << "x_y-z.1";
        QTest::newRow("segment alone") << QByteArray("http://h:8080/abc") << Kind::Session << "abc";
        QTest::newRow("a query ends the segment")
            << QByteArray("http://h/abc?x=/1") << Kind::Session << "abc";
        QTest::newRow("without scheme") << QByteArray("//h/abc/") << Kind::Session << "abc";
        QTest::newRow("a path") << QByteArray("/abc/unewest.php") << Kind::Session << "abc";
        QTest::newRow("refused") << QByteArray("http://h/~guest~/login/index.php?chyba=1")
                                 << Kind::Refused << "";
        QTest::newRow("refused, as a path") << QByteArray("/~guest~") << Kind::Refused << "";
        QTest::newRow("only the host") << QByteArray("http://h") << Kind::Unreadable << "";
        QTest::newRow("empty segment") << QByteArray("http://h/") << Kind::Unreadable << "";
        QTest::newRow("empty segment before a path")
            << QByteArray("http://h//x") << Kind::Unreadable << "";
        QTest::newRow("a relative name") << QByteArray("unewest.php") << Kind::Unreadable << "";
        QTest::newRow("empty") << QByteArray() << Kind::Unreadable << "";
        QTest::newRow("CR LF") << QByteArray("http://h/ab\r\nX-Forged: 1/") << Kind::Unreadable
                               << "";
        QTest::newRow("escaped CR LF")
            << QByteArray("http://h/ab%0D%0A/") << Kind::Unreadable << "";
        QTest::newRow("a blank") << QByteArray("http://h/a b/") << Kind::Unreadable << "";
        QTest::newRow("non-ASCII") << QByteArray("http://h/rela\xe8/") << Kind::Unreadable << "";
        QTest::newRow("climbs up") << QByteArray("http://h/../") << Kind::Unreadable << "";
        QTest::newRow("a dot") << QByteArray("http://h/./x") << Kind::Unreadable << "";
        QTest::newRow("a backslash") << QByteArray("http://h/a\\b/") << Kind::Unreadable << "";
        // A segment of kLongestSessionId + 1 characters is refused, while exactly
        // kLongestSessionId is taken whole, so the bound is inclusive.
        QTest::newRow("absurdly long")
            << "http://h/" + QByteArray(kLongestSessionId + 1, 'a') << Kind::Unreadable << "";
        QTest::newRow("longest taken") << "http://h/" + QByteArray(kLongestSessionId, 'a')
                                       << Kind::Session << QString(kLongestSessionId, u'a');
    }
    void theLoginRedirect() {
        QFETCH(QByteArray, location);
        QFETCH(Kind, kind);
        QFETCH(QString, sessid);
        const LoginRedirect redirect = readLoginRedirect(location);
        QCOMPARE(redirect.kind, kind);
        QCOMPARE(redirect.sessid, sessid);
    }

    // megabytes divides by 1048576 and rounds to two decimals, with a half rounding up. 1536000
    // gives 1.4648, so 1.46. 131072 is exactly 0.125, so 0.13. 5242 (about 0.004999) and 5243
    // (about 0.005000) bracket the rounding point.
    void megabytesWithTwoDecimals_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.5 million") << 1536000 << "1.46";
        QTest::newRow("one") << 1048576 << "1.00";
        QTest::newRow("zero") << 0 << "0.00";
        QTest::newRow("an eighth rounds up") << 131072 << "0.13";
        QTest::newRow("just below half a hundredth") << 5242 << "0.00";
        QTest::newRow("just above half a hundredth") << 5243 << "0.01";
        QTest::newRow("largest") << 2147483647 << "2048.00";
        // The int extremes give ±2048.00 without overflow, and a tiny negative must not print as
        // -0.00.
        QTest::newRow("negative") << -1048576 << "-1.00";
        QTest::newRow("smallest") << int(-2147483648LL) << "-2048.00";
        QTest::newRow("tiny negative") << -5 << "0.00";
    }
    void megabytesWithTwoDecimals() {
        QFETCH(int, bytes);
        QFETCH(QString, text);
        QCOMPARE(megabytes(bytes), text);
    }

    void aCzechLocaleStillWritesAFullStop() {
        // The old default is restored before QCOMPARE, because a failing QCOMPARE returns from the
        // slot. That would leave the Czech locale, with its decimal comma, as the default for
        // later slots.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        const QString caption = dataLimitCaption({1536000, 1048576});
        QLocale::setDefault(before);
        QCOMPARE(caption, QStringLiteral("V těchto 15 dnech bylo přeneseno 1.46 MB z datového "
                                         "limitu, který je 1.00 MB."));
    }

    // dataLimitNumber takes an optionally signed decimal that fits in int, with leading zeros
    // allowed, and returns 0 for anything else. One past either int bound, 400 nines, a lone sign,
    // hex or a decimal point all read as 0, not as a wrapped value.
    void numbersOfTheLimitAnswer_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QByteArray("2097152") << 2097152;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("plus sign") << QByteArray("+5") << 5;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("one beyond") << QByteArray("2147483648") << 0;
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
        QTest::newRow("one below") << QByteArray("-2147483649") << 0;
        QTest::newRow("very long") << QByteArray(400, '9') << 0;
        QTest::newRow("sign alone") << QByteArray("-") << 0;
        QTest::newRow("hex") << QByteArray("0x10") << 0;
        QTest::newRow("decimal point") << QByteArray("1.5") << 0;
    }
    void numbersOfTheLimitAnswer() {
        QFETCH(QByteArray, token);
        QFETCH(int, value);
        QCOMPARE(dataLimitNumber(token), value);
    }

    // PageKind is carried as an int so that rows can also pass 8 and -1, which give an empty
    // address. An empty address also marks a page whose needed session or album is missing.
    void pageAddresses_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sessid");
        QTest::addColumn<int>("album"); // -1 = none chosen
        QTest::addColumn<QString>("address");
        const QString s = QStringLiteral("abc");
        // Without a session, the home kind falls back to the service host's root; kind 6 is built
        // the same with or without one.
        QTest::newRow("0 without session") << 0 << "" << -1 << "http://www.snimora.cz/";
        QTest::newRow("0 with session") << 0 << s << -1 << "http://www.snimora.cz/abc/unewest.php";
        QTest::newRow("1") << 1 << s << -1 << "http://www.snimora.cz/abc/order.php";
        QTest::newRow("1 without session") << 1 << "" << -1 << "";
        QTest::newRow("2") << 2 << s << 123 << "http://www.snimora.cz/abc/share.php?aid=123";
        QTest::newRow("2 without album") << 2 << s << -1 << "";
        QTest::newRow("3") << 3 << s << 123 << "http://www.snimora.cz/abc/photos.php?aid=123";
        QTest::newRow("3 without session") << 3 << "" << 123 << "";
        // Kinds 4 and 7 insert the nick as it is, blank and non-ASCII included. Kind 4 uses the
        // fourth (public) host.
        QTest::newRow("4 nick unchanged")
            << 4 << s << -1 << QStringLiteral("http://snimora.cz/Jiří a");
        QTest::newRow("4 without session") << 4 << "" << -1 << "";
        QTest::newRow("5") << 5 << s << -1 << "http://www.snimora.cz/abc/uploadfs.php";
        QTest::newRow("6 without session") << 6 << "" << -1 << "http://www.snimora.cz/registr.php";
        QTest::newRow("6 with session") << 6 << s << -1 << "http://www.snimora.cz/registr.php";
        QTest::newRow("7") << 7 << s << -1
                           << QStringLiteral("http://www.snimora.cz/abc/unewest.php?nick=Jiří a");
        QTest::newRow("7 without session") << 7 << "" << -1 << "";
        QTest::newRow("8") << 8 << s << 1 << "";
        QTest::newRow("-1") << -1 << s << 1 << "";
    }
    void pageAddresses() {
        QFETCH(int, kind);
        QFETCH(QString, sessid);
        QFETCH(int, album);
        QFETCH(QString, address);
        PageContext context;
        // The hosts are in the order login, service, upload, public; only the service and public
        // entries appear in these rows' addresses.
        context.hosts = {QStringLiteral("login.snimora.cz"), QStringLiteral("www.snimora.cz"),
                         QStringLiteral("upload.snimora.cz"), QStringLiteral("snimora.cz")};
        context.sessid = sessid;
        context.nick = QStringLiteral("Jiří a");
        if (album >= 0)
            context.albumId = album;
        QCOMPARE(serviceAddress(PageKind(kind), context), address);
    }

    void pageAddressesFollowTheHostSettings() {
        PageContext context;
        context.hosts = {QString(), QStringLiteral("https://127.0.0.1:8443"), QString(),
                         QStringLiteral("[::1]:81")};
        context.sessid = QStringLiteral("abc");
        context.nick = QStringLiteral("eva");
        QCOMPARE(serviceAddress(PageKind::Home, context),
                 QStringLiteral("https://127.0.0.1:8443/abc/unewest.php"));
        QCOMPARE(serviceAddress(PageKind::PublicPage, context),
                 QStringLiteral("http://[::1]:81/eva"));
    }
};

QTEST_GUILESS_MAIN(ServiceAnswersTest)
#include "tst_service_answers.moc"
