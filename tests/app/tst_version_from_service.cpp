// The version question end to end: the real window with its libcurl client
// and the settings file, against the local service started as a process, over
// several starts on chosen days.
#include "app/hlavni.h"
#include "platform/http/curl_http_client.h"
#include "platform/store/qsettings_store.h"
#include "tests/server/service_process.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/test_http_server.h"

#include <QTemporaryDir>
#include <QTest>

using platform::MessageAnswer;

namespace {

// The day of the first start; later starts are given as day offsets from it, which the postpone
// spans below are read against.
const QDate kPrvniDen(2024, 12, 30);

// Points every service host the program uses at one host:port, so the window talks to the local
// service or a test server.
void nastavHosty(const QString& adresa) {
    testing_support::pointServiceHostsAt(adresa.toLatin1());
}

} // namespace

class VersionFromServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    ServiceProcess sluzba_;
    QString adresa_;

    // One start on the given day: the window is built, which asks the
    // service. Returns the question shown, if any.
    std::optional<platform::Message> start(QDate den, MessageAnswer odpoved,
                                           testing_support::ScriptedSeams& seams) {
        // Every start runs at 9:00 on its day, so only the day differs between starts.
        seams.clock.current = QDateTime(den, QTime(9, 0));
        // Only this start's answer is queued, so an answer left over from an earlier start cannot
        // take this question.
        seams.messages.answers.clear();
        seams.messages.answers.enqueue(odpoved);
        // A fresh store on the same file each time, so what one start saved is what the next start
        // reads.
        platform::QSettingsStore nastaveni(dir_.filePath("Zorvik.conf"));
        platform::CurlHttpClientFactory http(seams.pump);
        // Building the window is what asks the service; the window is destroyed on return, as at
        // the end of a real run.
        THlavniForm okno({seams.seams(), nastaveni, http});
        if (seams.messages.shown.isEmpty())
            return std::nullopt;
        // Taken off the list so the next start's check sees only its own question.
        return seams.messages.shown.takeFirst();
    }

    // Reads back what the window saved in the settings file under the given name.
    QString ulozeno(const QString& hodnota) {
        return platform::QSettingsStore(dir_.filePath("Zorvik.conf")).readText(QString(), hodnota);
    }

private slots:
    void initTestCase() {
        QVERIFY2(sluzba_.start(dir_.filePath("data"), {"--newest-version", "1.0.2.0"}),
                 qPrintable(sluzba_.errorText()));
        // The service picks its own port; the tests learn it here.
        adresa_ = QStringLiteral("127.0.0.1:%1").arg(sluzba_.port());
        nastavHosty(adresa_);
    }

    void aNewVersionIsAskedAboutOnceAndThenPostponed() {
        testing_support::ScriptedSeams seams; // the running version is 1.0.1.5
        const auto otazka = start(kPrvniDen, MessageAnswer::Cancel, seams);
        QVERIFY(otazka);
        QCOMPARE(otazka->caption, QStringLiteral("Nová verze"));
        QCOMPARE(otazka->text, QStringLiteral("Nová verze programu (1.0.2.0)\n"
                                              "je dostupná ke stažení na adrese\n"
                                              "http://%1/\n\n"
                                              "Stáhnout nyní?")
                                   .arg(adresa_));
        // The version asked about is saved right after the question.
        QCOMPARE(ulozeno("version_check"), QStringLiteral("1.0.2.0"));

        // Cancel: not today, not tomorrow, but the day after, in the new year.
        QVERIFY(!start(kPrvniDen, MessageAnswer::Cancel, seams));
        QVERIFY(!start(kPrvniDen.addDays(1), MessageAnswer::Cancel, seams));
        QVERIFY(start(kPrvniDen.addDays(2), MessageAnswer::No, seams));
        // No: a year of silence.
        QVERIFY(!start(kPrvniDen.addDays(2 + 365), MessageAnswer::Cancel, seams));
        QVERIFY(start(kPrvniDen.addDays(2 + 366), MessageAnswer::Yes, seams));
        // Yes opens the download address, asks the application to quit and forgets both stored
        // values.
        QCOMPARE(seams.browser.opened, QStringList{QStringLiteral("http://%1/").arg(adresa_)});
        QCOMPARE(seams.application.quitRequests, 1);
        QVERIFY(ulozeno("version_check").isEmpty());
        QVERIFY(ulozeno("version_date").isEmpty());
    }

    void theRunningVersionIsNotAskedAbout() {
        testing_support::ScriptedSeams seams;
        seams.application.version = {1, 0, 2, 0};
        // A service reporting the running version itself raises no question and no quit.
        QVERIFY(!start(kPrvniDen, MessageAnswer::Yes, seams));
        QCOMPARE(seams.application.quitRequests, 0);
    }

    void theRequestGoesOutExactly() {
        testing_support::TestHttpServer server;
        // This server answers with the running version, so no question is shown and only the
        // request matters.
        server.enqueue(testing_support::ScriptedExchange::reply(200, "1.0.1.5 http://x/\r\n"));
        nastavHosty(server.hostAndPort());
        // Restores the hosts even when a check returns early, so later tests reach the service
        // again.
        const auto obnov = qScopeGuard([this] { nastavHosty(adresa_); });
        testing_support::ScriptedSeams seams;
        QVERIFY(!start(kPrvniDen, MessageAnswer::Cancel, seams));
        // Exactly one request, byte for byte: the path, Host, the User-Agent and Accept headers,
        // and nothing else.
        QCOMPARE(server.requests(),
                 QByteArrayList{"GET /uploader/newestversion.php HTTP/1.1\r\n"
                                "Host: " +
                                server.hostAndPort().toLatin1() +
                                "\r\n"
                                "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                "Accept: text/html, */*\r\n"
                                "\r\n"});
    }
};

QTEST_MAIN(VersionFromServiceTest)
#include "tst_version_from_service.moc"
