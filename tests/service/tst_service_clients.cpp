/*
 * Checks createServiceClients, which makes the ten HTTP clients the program uses through a client
 * factory. The fake factory records each client in creation order, so the test can match each
 * named member to its position. It then reads back the client's host, extra headers, content type,
 * timeouts and starting completion state. distinctHosts gives the four hosts different names, so a
 * client on the wrong host shows up.
 */
#include "service/service_clients.h"
#include "tests/support/fake_http_client.h"

#include <QTest>

using Headers = QList<std::pair<QByteArray, QByteArray>>;
using testing_support::FakeHttpClientFactory;

// Lets the header list be a test-data column.
Q_DECLARE_METATYPE(Headers)

namespace {

ServiceHosts distinctHosts() {
    return {"login.test", "service.test", "upload.test", "public.test"};
}

} // namespace

class TestServiceClients : public QObject {
    Q_OBJECT

private slots:
    void eachClientHasItsHostAndHeaders_data();
    void eachClientHasItsHostAndHeaders();
    void onlyTheVersionRequestIsKeptShort();
};

void TestServiceClients::eachClientHasItsHostAndHeaders_data() {
    // index is the position in both factory.made and byName, so the rows must list the clients in
    // the order createServiceClients makes them.
    QTest::addColumn<int>("index"); // order of creation
    QTest::addColumn<QString>("host");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("contentType");

    const std::pair<QByteArray, QByteArray> charset{"Accept-Charset", "windows-1250"};
    const QByteArray form = "application/x-www-form-urlencoded";
    // Only the login and new-album clients carry the form content type. Headers are compared as
    // ordered lists, so both the names and their order matter.
    QTest::newRow("HTTPlogin") << 0 << "login.test" << Headers{} << form;
    QTest::newRow("HTTPtest") << 1 << "service.test" << Headers{} << QByteArray();
    QTest::newRow("HTTPlimit") << 2 << "service.test" << Headers{} << QByteArray();
    QTest::newRow("HTTPverze") << 3 << "service.test" << Headers{} << QByteArray();
    QTest::newRow("HTTPalba") << 4 << "service.test" << Headers{charset, {"Accept-Encoding", "s"}}
                              << QByteArray();
    QTest::newRow("HTTPnovealbum") << 5 << "service.test" << Headers{charset} << form;
    QTest::newRow("HTTPkategorie")
        << 6 << "service.test" << Headers{charset, {"Accept-Encoding", "s"}} << QByteArray();
    QTest::newRow("HTTPupload") << 7 << "upload.test"
                                << Headers{{"Accept-Encoding", "gzip,deflate"}} << QByteArray();
    QTest::newRow("HTTPuploaddone") << 8 << "upload.test" << Headers{} << QByteArray();
    QTest::newRow("HTTPuploadpopis") << 9 << "service.test" << Headers{charset} << QByteArray();
}

void TestServiceClients::eachClientHasItsHostAndHeaders() {
    QFETCH(int, index);
    QFETCH(QString, host);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, contentType);
    FakeHttpClientFactory factory;

    const ServiceClients clients = createServiceClients(factory, distinctHosts());

    const platform::HttpClient* byName[] = {
        clients.HTTPlogin.get(),      clients.HTTPtest.get(),   clients.HTTPlimit.get(),
        clients.HTTPverze.get(),      clients.HTTPalba.get(),   clients.HTTPnovealbum.get(),
        clients.HTTPkategorie.get(),  clients.HTTPupload.get(), clients.HTTPuploaddone.get(),
        clients.HTTPuploadpopis.get()};
    // Ten clients in all, and the member at index must be the very object the factory made at that
    // position.
    QCOMPARE(factory.made.size(), 10);
    QCOMPARE(byName[index], factory.made.at(index));
    const platform::HttpClientSettings& settings = byName[index]->settings();
    QCOMPARE(settings.host, host);
    QCOMPARE(settings.headers, headers);
    QCOMPARE(settings.contentType, contentType);
    // Each client must start with Tag at Completed, before any request.
    QCOMPARE(byName[index]->Tag, platform::CompletionState::Completed);
}

// The start waits for the version request; every other request keeps the
// limits of a user on a slow line.
void TestServiceClients::onlyTheVersionRequestIsKeptShort() {
    FakeHttpClientFactory factory;
    const ServiceClients clients = createServiceClients(factory, distinctHosts());
    // A default HttpLimits gives the usual limits that the other nine clients must keep.
    const platform::HttpLimits usual;
    for (const auto* client : factory.made) {
        const platform::HttpLimits& limits = client->settings().limits;
        const bool version = client == clients.HTTPverze.get();
        // Only HTTPverze gets 3 s to connect and 5 s for the whole request; its stall timeout
        // stays at the default too.
        QCOMPARE(limits.connectTimeout, version ? std::chrono::seconds(3) : usual.connectTimeout);
        QCOMPARE(limits.requestTimeout, version ? std::chrono::seconds(5) : usual.requestTimeout);
        QCOMPARE(limits.stallTimeout, usual.stallTimeout);
    }
}

QTEST_GUILESS_MAIN(TestServiceClients)
#include "tst_service_clients.moc"
