// The program ends at once when it is asked to, even while it waits for a
// server that never answers: the real window, the real HTTP client, a real
// server on 127.0.0.1, and the application's own event loop.
#include "app/hlavni.h"
#include "platform/http/curl_http_client.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/qt/qt_seams.h"
#include "service/busy_frame.h"
#include "service/service_requests.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/stored_settings.h"
#include "tests/support/test_http_server.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using testing_support::ScriptedExchange;
using testing_support::TestHttpServer;

class ProgramEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    void theProgramEndsAtOnceDuringARequest_data() {
        QTest::addColumn<bool>("zavritOkno"); // else a part of the program asks to end
        QTest::newRow("the window is closed") << true;
        QTest::newRow("the end is requested") << false;
    }
    void theProgramEndsAtOnceDuringARequest() {
        QFETCH(bool, zavritOkno);
        TestHttpServer server;
        // The version request of the start gets an answer that asks nothing;
        // every later one is read and never answered.
        server.enqueue(ScriptedExchange::reply(200, ""));
        server.setFallback(ScriptedExchange::stall());
        platform::MemorySettingsStore nastaveni;
        testing_support::storeServiceHost(nastaveni, &ServiceHosts::service, server.hostAndPort());
        // One stored account: the start-up logs in with it (the user cancels
        // the dialog) instead of asking for an account.
        testing_support::storeAccounts(nastaveni, {QStringLiteral("jirka")});

        testing_support::ScriptedSeams scripted; // records the boxes the program shows
        platform::QtEventPump pumpa;
        platform::QtApplication program;
        const platform::Seams seams{scripted.messages, scripted.fileDialogs, pumpa,
                                    scripted.cursor,   scripted.clock,       scripted.browser,
                                    program,           scripted.dialogs};
        platform::HttpLimits limity;
        limity.connectTimeout = std::chrono::seconds(5);
        limity.stallTimeout = std::chrono::seconds(10);
        platform::CurlHttpClientFactory http(pumpa, limity);
        THlavniForm okno({seams, nastaveni, http});
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        okno.FormActivate();

        // A handler waits for the data limit, as a click would start it.
        TransferResult vysledek;
        bool vratilSe = false;
        QTimer::singleShot(0, &okno, [&] {
            BusyFrame ramec(okno.prostredi(), pumpa);
            vysledek = transfer(*okno.klienti().HTTPlimit,
                                platform::HttpRequest::get("/x/export/limit.php"),
                                service_requests::dataLimit(), scripted.messages);
            vratilSe = true;
        });
        QElapsedTimer odKonce;
        QTimer::singleShot(300, &okno, [&] {
            odKonce.start();
            if (zavritOkno)
                okno.close();
            else
                program.requestQuit();
        });

        QApplication::exec();
        const qint64 trvalo = odKonce.elapsed();

        QVERIFY(odKonce.isValid());
        QVERIFY(vratilSe);
        QVERIFY(vysledek.aborted);
        QCOMPARE(server.requestCount(), 2); // the version, the limit: no second attempt
        QVERIFY(server.requests().last().startsWith("GET /x/export/limit.php "));
        QVERIFY2(scripted.messages.shown.isEmpty(),
                 qPrintable(scripted.messages.texts().join(QStringLiteral(" | "))));
        // "At once": far below the 10 s the stall rule would take, with room
        // for a loaded machine.
        QVERIFY2(trvalo < 3000, qPrintable(QString::number(trvalo)));
        qInfo("the program ended %lld ms after it was asked to", trvalo);
    }
};

QTEST_MAIN(ProgramEndTest)
#include "tst_program_end.moc"
