/*
 * Sends the describe step's album requests through the real curl-based HTTP client to a local
 * scripted server, then checks the bytes each request puts on the wire. OknoPresHttp sets the
 * service host to the server, runs the start-up, drops the requests the start-up made, and plants
 * a session and a nickname. Each test then queues the server's replies in the order the window
 * will ask, scripts the new-album dialog, and clicks the add button. It reads the requests back in
 * order from the server, and the outcome from the album combo and the message seam.
 */
#include "app/dialogs/novealbum.h"
#include "app/hlavni.h"
#include "platform/http/curl_http_client.h"
#include "platform/store/memory_settings_store.h"
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/new_album_answer.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/stored_settings.h"
#include "tests/support/test_http_server.h"
#include "tests/support/window_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using testing_support::ScriptedExchange;
using testing_support::TestHttpServer;

using testing_support::ui;

namespace {

// The message expected when the create-album request fails.
const QString kChybaNovehoAlba =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro vytvoření nového alba.");

// The real window with the real HTTP client, its service host on a scripted server.
struct OknoPresHttp {
    // Members initialise in declaration order: the server exists before its host is stored, seams
    // before the factory takes seams.pump. The window, destroyed first, goes before the factory
    // and server it uses.
    TestHttpServer server;
    testing_support::ScriptedSeams seams;
    platform::MemorySettingsStore nastaveni;
    // Both client limits are five seconds, so a missing scripted reply fails a test instead of
    // hanging it.
    platform::CurlHttpClientFactory http{
        seams.pump, platform::HttpLimits{std::chrono::seconds(5), std::chrono::seconds(5)}};
    std::unique_ptr<THlavniForm> hlavni;

    OknoPresHttp() {
        testing_support::storeServiceHost(nastaveni, &ServiceHosts::service, server.hostAndPort());
        WindowFixture::jedenUcet(nastaveni); // the start-up's login is cancelled
        hlavni = std::make_unique<THlavniForm>(MainWindowParts{seams.seams(), nastaveni, http});
        hlavni->show();
        hlavni->FormActivate();
        // The start asked for the newest version; the tests look at what the
        // describe step sends.
        server.takeRequests();
        // The session shows up as the first path segment of the session-bound requests, and the
        // nickname in the album-list query.
        testing_support::stav(*hlavni).Sessid = QStringLiteral("5f0e8c2a");
        testing_support::stav(*hlavni).Prezdivka = QStringLiteral("jirka");
        hlavni->ZobrazKrok(ui(*hlavni).KrokPopsaniFotek);
    }
    THlavniForm& okno() { return *hlavni; }

    // Fills the dialog once it shows and presses "Vytvořit".
    void vyplnDialog(const QString& nazev, const QString& popis, int prava, const QString& heslo) {
        // The dialog answer must be queued before the click, because the dialog seam takes it when
        // the dialog shows.
        seams.dialogs.answers.enqueue(testing_support::fillNewAlbum(nazev, popis, prava, heslo));
    }
    // The new album makes sure of the session first: it still works.
    void relacePlati() { server.enqueue(ScriptedExchange::reply(200, "init")); }
};

QByteArray bodyOf(const QByteArray& request) {
    // The body starts after the blank line that ends the headers.
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

} // namespace

class NewAlbumOverHttpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { zapomenHostyZProstredi(); }

    void requestBytes_data() {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("popis");
        QTest::addColumn<int>("prava");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<QByteArray>("telo");
        // The rows show the form encoding: é as %E9, a space as +, & as %26 and a newline as
        // %0D%0A. prava 0, 1 and 2 give access_default 1, 8 with a pass field, and 0. Every body
        // ends in CRLF, which Content-Length counts.
        QTest::newRow("Léto") << "Léto"
                              << "" << 0 << ""
                              << QByteArray("name=L%E9to&comment=&access_default=1"
                                            "&_Button_Send=Odeslat\r\n");
        QTest::newRow("two lines") << "Léto"
                                   << "a\nb" << 0 << ""
                                   << QByteArray("name=L%E9to&comment=a%0D%0Ab&access_default=1"
                                                 "&_Button_Send=Odeslat\r\n");
        QTest::newRow("password") << "Léto"
                                  << "a" << 1 << "tajné heslo"
                                  << QByteArray("name=L%E9to&comment=a&access_default=8"
                                                "&pass=tajn%E9+heslo&_Button_Send=Odeslat\r\n");
        QTest::newRow("private") << "Léto"
                                 << "" << 2 << ""
                                 << QByteArray("name=L%E9to&comment=&access_default=0"
                                               "&_Button_Send=Odeslat\r\n");
        QTest::newRow("Tom & Jerry") << "Tom & Jerry"
                                     << "" << 0 << ""
                                     << QByteArray("name=Tom+%26+Jerry&comment=&access_default=1"
                                                   "&_Button_Send=Odeslat\r\n");
    }
    // Three replies are queued in request order: the session check, a redirect answering the POST,
    // and the reloaded album list.
    void requestBytes() {
        QFETCH(QString, nazev);
        QFETCH(QString, popis);
        QFETCH(int, prava);
        QFETCH(QString, heslo);
        QFETCH(QByteArray, telo);
        OknoPresHttp f;
        f.relacePlati();
        f.server.enqueue(ScriptedExchange::redirect("http://www.snimora.cz/5f0e8c2a/photos.php"));
        f.server.enqueue(ScriptedExchange::reply(200, "12\tDovolen\xE1\n"));
        f.vyplnDialog(nazev, popis, prava, heslo);
        QTest::mouseClick(ui(f.okno()).PopsaniFotekAlbumPridat, Qt::LeftButton);

        QCOMPARE(f.server.requestCount(), 3);
        QVERIFY(f.server.requests().at(0).startsWith("GET /5f0e8c2a/export/init.php HTTP/1.1\r\n"));
        const QByteArray pozadavek = f.server.requests().at(1);
        // The POST uses HTTP/1.0 and carries a Content-Type but no Accept-Encoding, unlike the
        // list requests.
        const QByteArray ocekavanaHlavicka =
            "POST /5f0e8c2a/ealbum.php HTTP/1.0\r\n"
            "Host: " +
            f.server.hostAndPort().toLatin1() +
            "\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "Accept: text/html, */*\r\n"
            "Accept-Charset: windows-1250\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: " +
            QByteArray::number(telo.size()) + "\r\n\r\n";
        QCOMPARE(pozadavek, ocekavanaHlavicka + telo);
        // Comparing the body alone again makes a body mismatch show apart from a header mismatch.
        QCOMPARE(bodyOf(pozadavek), telo);
        QVERIFY(
            f.server.requests().at(2).startsWith("GET /export/alba.php?nick=jirka HTTP/1.1\r\n"));
    }

    // A nickname with non-ASCII letters is percent-encoded in the query, ř as %F8 and í as %ED.
    // The two replies are served in the order the albums and then the categories are asked for.
    void listRequestsCarryTheirHeaders() {
        OknoPresHttp f;
        testing_support::stav(f.okno()).Prezdivka = QStringLiteral("Jiří");
        f.server.enqueue(ScriptedExchange::reply(200, "12\tDovolen\xE1\n"));
        f.server.enqueue(ScriptedExchange::reply(200, "1\tP\xF8\xEDroda\n"));
        f.okno().NactiAlba();
        f.okno().NactiKategorie();

        const QByteArray spolecne = "Host: " + f.server.hostAndPort().toLatin1() +
                                    "\r\n"
                                    "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                    "Accept: text/html, */*\r\n"
                                    "Accept-Charset: windows-1250\r\n"
                                    "Accept-Encoding: s\r\n\r\n";
        QCOMPARE(f.server.requests(),
                 QByteArrayList({"GET /export/alba.php?nick=Ji%F8%ED HTTP/1.1\r\n" + spolecne,
                                 "GET /export/kategorie.php HTTP/1.1\r\n" + spolecne}));
        // Reply bytes such as \xE1 appear as Czech letters in the combo boxes.
        QCOMPARE(ui(f.okno()).PopsaniFotekAlbum->currentText(), QStringLiteral("Dovolená"));
        QCOMPARE(ui(f.okno()).PopsaniFotekKategorie->itemText(1), QStringLiteral("Příroda"));
    }

    // After the reload, the album with id 31 is the selection, replacing the one chosen before,
    // and no message is shown.
    void foundSelectsTheNewAlbum() {
        OknoPresHttp f;
        f.server.enqueue(ScriptedExchange::reply(200, "12\tDovolen\xE1\n7\tRodina\n"));
        f.okno().NactiAlba();
        ui(f.okno()).PopsaniFotekAlbum->setCurrentIndex(1);
        f.relacePlati();
        f.server.enqueue(ScriptedExchange::redirect("http://www.snimora.cz/5f0e8c2a/photos.php"));
        f.server.enqueue(
            ScriptedExchange::reply(200, "12\tDovolen\xE1\n7\tRodina\n31\tTom & Jerry\n"));
        f.vyplnDialog(QStringLiteral("Tom & Jerry"), QString(), 0, QString());
        QTest::mouseClick(ui(f.okno()).PopsaniFotekAlbumPridat, Qt::LeftButton);

        QVERIFY(f.seams.messages.shown.isEmpty());
        QCOMPARE(f.okno().vybraneIdAlba(), std::optional<qint32>(31));
        QCOMPARE(ui(f.okno()).PopsaniFotekAlbum->currentText(), QStringLiteral("Tom & Jerry"));
        QCOMPARE(f.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // The 500 reply brings the error message. The count of 4 includes the first album load. The
    // reload keeps two albums, and the earlier selection is gone.
    void serverErrorLeavesNoAlbumSelected() {
        OknoPresHttp f;
        f.server.enqueue(ScriptedExchange::reply(200, "12\tDovolen\xE1\n7\tRodina\n"));
        f.okno().NactiAlba();
        ui(f.okno()).PopsaniFotekAlbum->setCurrentIndex(1);
        f.relacePlati();
        f.server.enqueue(ScriptedExchange::reply(500, "chyba"));
        f.server.enqueue(ScriptedExchange::reply(200, "12\tDovolen\xE1\n7\tRodina\n"));
        f.vyplnDialog(QStringLiteral("Hory"), QString(), 0, QString());
        QTest::mouseClick(ui(f.okno()).PopsaniFotekAlbumPridat, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), QStringList{kChybaNovehoAlba});
        QCOMPARE(f.server.requestCount(), 4); // the check, one attempt, then the list again
        QCOMPARE(ui(f.okno()).PopsaniFotekAlbum->count(), 2);
        QCOMPARE(f.okno().vybraneIdAlba(), std::nullopt);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp.
QTEST_MAIN(NewAlbumOverHttpTest)
#include "tst_new_album_http.moc"
