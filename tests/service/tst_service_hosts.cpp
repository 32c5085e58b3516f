#include "platform/store/memory_settings_store.h"
#include "service/service_hosts.h"

#include <QTest>

using platform::MemorySettingsStore;

class TestServiceHosts : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithNothingStored();
    void storedValuesWin();
    void environmentOverridesTheStore();
    void badValuesFallBack();
    void hostValueForms_data();
    void hostValueForms();
    void webAddressKeepsTls();
};

void TestServiceHosts::defaultsWithNothingStored() {
    MemorySettingsStore store;
    const ServiceHosts hosts = loadServiceHosts(store, QProcessEnvironment());
    QCOMPARE(hosts.login, QStringLiteral("login.snimora.cz"));
    QCOMPARE(hosts.service, QStringLiteral("www.snimora.cz"));
    QCOMPARE(hosts.upload, QStringLiteral("upload.snimora.cz"));
    QCOMPARE(hosts.publicHost, QStringLiteral("snimora.cz"));
}

void TestServiceHosts::storedValuesWin() {
    MemorySettingsStore store;
    store.writeText("Servery", "login", "prihlaseni.example.org");
    store.writeText("Servery", "sluzba", "127.0.0.1:8080");
    store.writeText("Servery", "upload", "https://upload.example.org");
    store.writeText("Servery", "verejny", "[::1]:9000");
    const ServiceHosts hosts = loadServiceHosts(store, QProcessEnvironment());
    QCOMPARE(hosts.login, QStringLiteral("prihlaseni.example.org"));
    QCOMPARE(hosts.service, QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(hosts.upload, QStringLiteral("https://upload.example.org"));
    QCOMPARE(hosts.publicHost, QStringLiteral("[::1]:9000"));
}

void TestServiceHosts::environmentOverridesTheStore() {
    MemorySettingsStore store;
    store.writeText("Servery", "sluzba", "stored.example.org");
    store.writeText("Servery", "upload", "stored-upload.example.org");
    QProcessEnvironment environment;
    environment.insert("SNIMORA_LOGIN_HOST", "127.0.0.1:4001");
    environment.insert("SNIMORA_SERVICE_HOST", "127.0.0.1:4002");
    environment.insert("SNIMORA_PUBLIC_HOST", "localhost:4003");
    const ServiceHosts hosts = loadServiceHosts(store, environment);
    QCOMPARE(hosts.login, QStringLiteral("127.0.0.1:4001"));
    QCOMPARE(hosts.service, QStringLiteral("127.0.0.1:4002"));
    QCOMPARE(hosts.upload, QStringLiteral("stored-upload.example.org"));
    QCOMPARE(hosts.publicHost, QStringLiteral("localhost:4003"));
}

void TestServiceHosts::badValuesFallBack() {
    MemorySettingsStore store;
    store.writeText("Servery", "login", "evil.example.org/path");
    store.writeText("Servery", "sluzba", "good.example.org");
    store.writeBinary("Servery", "upload", QByteArray("\x01\x02", 2));
    QProcessEnvironment environment;
    environment.insert("SNIMORA_SERVICE_HOST", "a.example.org\r\nX-Evil: 1");
    QStringList rejected;
    const ServiceHosts hosts = loadServiceHosts(store, environment, &rejected);
    QCOMPARE(hosts.login, QStringLiteral("login.snimora.cz"));
    QCOMPARE(hosts.service, QStringLiteral("good.example.org")); // the next source
    QCOMPARE(hosts.upload, QStringLiteral("upload.snimora.cz"));
    QCOMPARE(rejected.size(), 2);
    QVERIFY(rejected.at(0).startsWith(QStringLiteral("Servery\\login: ")));
    QVERIFY(rejected.at(1).startsWith(QStringLiteral("SNIMORA_SERVICE_HOST: ")));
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

void TestServiceHosts::webAddressKeepsTls() {
    QCOMPARE(webAddressBase("snimora.cz"), QStringLiteral("http://snimora.cz"));
    QCOMPARE(webAddressBase("127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(webAddressBase("https://snimora.cz"), QStringLiteral("https://snimora.cz"));
    QCOMPARE(webAddressBase("HTTP://snimora.cz"), QStringLiteral("http://snimora.cz"));
}

QTEST_GUILESS_MAIN(TestServiceHosts)
#include "tst_service_hosts.moc"
