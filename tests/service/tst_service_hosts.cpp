/*
 * Tests how the four service hosts are found and checked. loadServiceHosts takes each host from
 * the environment, else from the Servery group of a settings store, else from a built-in default,
 * and records a message for each value it rejects. isValidHostValue decides which forms a host
 * value may take, and webAddressBase turns a host into the start of a web address. An in-memory
 * store and a hand-built QProcessEnvironment stand in for the real sources.
 */
#include "platform/store/memory_settings_store.h"
#include "service/service_hosts.h"

#include <QTest>

using platform::MemorySettingsStore;

namespace {

// The hosts used when neither source gives one, in the order login, service, upload, public.
const QStringList kDefaults{"login.snimora.cz", "www.snimora.cz", "upload.snimora.cz",
                            "snimora.cz"};

} // namespace

class TestServiceHosts : public QObject {
    Q_OBJECT

private slots:
    void whereEachHostComesFrom_data();
    void whereEachHostComesFrom();
    void hostValueForms_data();
    void hostValueForms();
    void webAddressKeepsTls_data();
    void webAddressKeepsTls();
};

// What the store holds under "Servery" (a text, or bytes for a binary value)
// and the environment; the four hosts loaded (login, service, upload, public)
// and the start of each rejection, in order.
void TestServiceHosts::whereEachHostComesFrom_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QStringList>("rejected");

    QTest::newRow("defaults with nothing stored")
        << QVariantMap() << QStringList() << kDefaults << QStringList();
    QTest::newRow("stored values win") << QVariantMap{{"login", "prihlaseni.example.org"},
                                                      {"sluzba", "127.0.0.1:8080"},
                                                      {"upload", "https://upload.example.org"},
                                                      {"verejny", "[::1]:9000"}}
                                       << QStringList()
                                       << QStringList{"prihlaseni.example.org", "127.0.0.1:8080",
                                                      "https://upload.example.org", "[::1]:9000"}
                                       << QStringList();
    // No upload variable is set, so that host alone comes from the store.
    QTest::newRow("the environment overrides the store")
        << QVariantMap{{"sluzba", "stored.example.org"}, {"upload", "stored-upload.example.org"}}
        << QStringList{"SNIMORA_LOGIN_HOST=127.0.0.1:4001", "SNIMORA_SERVICE_HOST=127.0.0.1:4002",
                       "SNIMORA_PUBLIC_HOST=localhost:4003"}
        << QStringList{"127.0.0.1:4001", "127.0.0.1:4002", "stored-upload.example.org",
                       "localhost:4003"}
        << QStringList();
    // A bad value counts as none: the next source gives the host.
    QTest::newRow("bad values fall back")
        << QVariantMap{{"login", "evil.example.org/path"},
                       {"sluzba", "good.example.org"},
                       {"upload", QByteArray("\x01\x02", 2)}}
        << QStringList{"SNIMORA_SERVICE_HOST=a.example.org\r\nX-Evil: 1"}
        << QStringList{"login.snimora.cz", "good.example.org", "upload.snimora.cz", "snimora.cz"}
        << QStringList{"Servery\\login: ", "SNIMORA_SERVICE_HOST: "};
}

void TestServiceHosts::whereEachHostComesFrom() {
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, hosts);
    QFETCH(QStringList, rejected);
    MemorySettingsStore store;
    // Byte-array values go in with writeBinary and all others as text, so a row can test a value
    // stored in binary form.
    for (auto value = stored.cbegin(); value != stored.cend(); ++value) {
        if (value->typeId() == QMetaType::QByteArray)
            store.writeBinary("Servery", value.key(), value->toByteArray());
        else
            store.writeText("Servery", value.key(), value->toString());
    }
    QProcessEnvironment variables;
    // Splits each NAME=value at the first '=', so a value may itself contain '='.
    for (const QString& variable : environment)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QStringList rejections;

    const ServiceHosts loaded = loadServiceHosts(store, variables, &rejections);

    QCOMPARE((QStringList{loaded.login, loaded.service, loaded.upload, loaded.publicHost}), hosts);
    // Rejections must match in number and order. Each only has to start with its source's name and
    // a colon, so the rest of the text can change.
    QCOMPARE(rejections.size(), rejected.size());
    for (qsizetype i = 0; i < rejected.size(); ++i)
        QVERIFY2(rejections.at(i).startsWith(rejected.at(i)), qPrintable(rejections.at(i)));
}

void TestServiceHosts::hostValueForms_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");

    QTest::newRow("name") << "www.snimora.cz" << true;
    QTest::newRow("single label") << "localhost" << true;
    QTest::newRow("name with port") << "www.snimora.cz:8080" << true;
    QTest::newRow("ipv4 with port") << "127.0.0.1:80" << true;
    QTest::newRow("ipv6 with port") << "[::1]:8080" << true;
    QTest::newRow("ipv6 alone") << "[2001:db8::5]" << true;
    QTest::newRow("https") << "https://www.snimora.cz" << true;
    QTest::newRow("http") << "http://www.snimora.cz:81" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("path") << "www.snimora.cz/x" << false;
    QTest::newRow("trailing slash") << "https://www.snimora.cz/" << false;
    QTest::newRow("space") << "www snimora.cz" << false;
    QTest::newRow("line break") << "a.cz\r\nHost: b.cz" << false;
    QTest::newRow("query") << "a.cz?x" << false;
    QTest::newRow("user info") << "user@a.cz" << false;
    QTest::newRow("port zero") << "a.cz:0" << false;
    QTest::newRow("port too big") << "a.cz:65536" << false;
    QTest::newRow("empty port") << "a.cz:" << false;
    QTest::newRow("leading hyphen") << "-a.cz" << false;
    QTest::newRow("empty label") << "a..cz" << false;
    QTest::newRow("bare ipv6") << "::1" << false;
    QTest::newRow("other scheme") << "ftp://a.cz" << false;
}

void TestServiceHosts::hostValueForms() {
    QFETCH(QString, value);
    QFETCH(bool, valid);
    QCOMPARE(isValidHostValue(value), valid);
}

void TestServiceHosts::webAddressKeepsTls_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("base");
    QTest::newRow("name") << "snimora.cz"
                          << "http://snimora.cz";
    QTest::newRow("with port") << "127.0.0.1:8080"
                               << "http://127.0.0.1:8080";
    QTest::newRow("https") << "https://snimora.cz"
                           << "https://snimora.cz";
    QTest::newRow("HTTP in capitals") << "HTTP://snimora.cz"
                                      << "http://snimora.cz";
}

void TestServiceHosts::webAddressKeepsTls() {
    QFETCH(QString, host);
    QFETCH(QString, base);
    QCOMPARE(webAddressBase(host), base);
}

QTEST_GUILESS_MAIN(TestServiceHosts)
#include "tst_service_hosts.moc"
