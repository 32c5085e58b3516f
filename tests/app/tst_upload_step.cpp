/*
 * Drives the main window's upload step end to end against scripted HTTP answers, message boxes,
 * dialogs and a recording browser. The Upload fixture builds a logged-in window on the describe
 * step. It has two real image files on the list, an album and a category loaded, and tags typed,
 * and it exposes one fake client per service endpoint. Each test scripts the answers it needs,
 * clicks a button, then checks the step shown, the messages, the requests sent and the readiness
 * state. Answers queue up per client, so scripting a second photo appends behind the first.
 */
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/quadrants.h"
#include "tests/support/window_controls.h"

#include "app/widgets/click_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;

namespace {

using testing_support::ui;

// Expected text when the login during a stopped run cannot reach the service; the data rows of
// aRunStoppedByTheServiceSaysWhyOnce pair each of these constants with the case that produces it.
const QString kBezSpojeniPrihlaseni =
    QStringLiteral("Nepodařilo se navázat spojení se serverem pro přihlášení.");
const QString kBezSpojeniLimit = QStringLiteral(
    "Nepodařilo se navázat spojení se serverem pro získání informace o datovém limitu.");
const QString kNecitelnyLimit =
    QStringLiteral("Odpověď serveru s informací o datovém limitu se nepodařilo přečíst.\n"
                   "Zkuste to prosím později.");
// Expected question when the data limit is already used up; aFullLimitAsksAndOpensTheLimitPage
// checks it is the only message shown.
const QString kDotaz = QStringLiteral(
    "Bylo nahráno velké množství fotek a\ndatový limit pro toto období již byl překročen.\n"
    "Chcete získat více informací?");

// The main window, ready, logged in as jirka, on the describe step with two
// photos on the list, the album 12 and the category 2 chosen. Every session
// check answers 200 and every limit fetch shows plenty left.
struct Upload : WindowFixture {
    // Holds the two image files the photo list refers to by path.
    QTemporaryDir dir;

    Upload() {
        okno.show();
        okno.FormActivate(); // the login dialog is cancelled: no answer is scripted
        testing_support::stav(okno).Sessid = QStringLiteral("0123abcd");
        testing_support::stav(okno).Prezdivka = QStringLiteral("jirka");
        // Nothing transferred out of 100 << 20 = 104857600 bytes, the same pair the scripted limit
        // answers report as "0 104857600", so the limit check lets uploads through.
        testing_support::stav(okno).DatovyLimitPreneseno = 0;
        testing_support::stav(okno).DatovyLimitCelkem = 100 << 20;
        for (const char* jmeno : {"prvni.jpg", "druha.png"}) {
            const QString cesta = dir.filePath(QString::fromLatin1(jmeno));
            // Each file is a real 300 x 200 image written in the format its extension names, so
            // the window can load and shrink it.
            testing_support::quadrants(300, 200).save(cesta);
            okno.PridejFotku(cesta);
        }
        // The album and category lists are filled from these answers when NactiAlba and
        // NactiKategorie run; album 12 is the first row and the one the describe requests later
        // carry as id_album=12.
        klient(&ServiceClients::HTTPalba)
            .answerWith({FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n")});
        klient(&ServiceClients::HTTPkategorie).answerWith({FakeAnswer::ok("2\tLid\xE9\n")});
        okno.NactiAlba();
        okno.NactiKategorie();
        // Index 1 picks category 2 although the answer lists only one category, so the combo holds
        // one entry ahead of the loaded ones.
        ui(okno).PopsaniFotekKategorie->setCurrentIndex(1);
        ui(okno).PopsaniFotekTagy->setText(QStringLiteral("auto, krajina"));
        // Showing the describe step last puts the window where every test starts: its Next button
        // begins the upload run.
        okno.ZobrazKrok(ui(okno).KrokPopsaniFotek);
        // Cleared so each test's message checks count only what its own clicks produce, not
        // anything shown while the fixture was built.
        seams.messages.shown.clear();
    }

    // The answers of a photo that goes through.
    void prijmiFotku(const QByteArray& idFotky) {
        // One answer for each request a single photo costs: the session check, the limit figures,
        // the upload itself, the done call and the description.
        test().answerWith({FakeAnswer::ok("ok")});
        limit().answerWith({FakeAnswer::ok("0 104857600")});
        upload().answerWith({FakeAnswer::ok("Fotka přijata.")});
        // The done call's answer is the photo's id, which the description request then sends as
        // pid (501 gives pid=501 in the first test).
        hotovo().answerWith({FakeAnswer::ok(idFotky)});
        // A redirect to the album's photo page is what the run accepts as a described photo; two
        // 500s here instead yield the message checked in
        // aPhotoWithoutItsDescriptionIsSaidToBeOnTheService.
        popis().answerWith({FakeAnswer::redirect("http://x/0123abcd/photos.php?aid=12")});
    }

    // One accessor per endpoint, each returning the fixture's fake client for that service, so
    // tests script and inspect requests by name.
    FakeHttpClient& login() { return klient(&ServiceClients::HTTPlogin); }
    FakeHttpClient& test() { return klient(&ServiceClients::HTTPtest); }
    FakeHttpClient& limit() { return klient(&ServiceClients::HTTPlimit); }
    FakeHttpClient& upload() { return klient(&ServiceClients::HTTPupload); }
    FakeHttpClient& hotovo() { return klient(&ServiceClients::HTTPuploaddone); }
    FakeHttpClient& popis() { return klient(&ServiceClients::HTTPuploadpopis); }
};

} // namespace

class UploadStepTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { zapomenHostyZProstredi(); }

    void dokoncitUploadsTheListAndShowsTheDoneStep() {
        Upload f;
        f.prijmiFotku("501");
        f.prijmiFotku("502");
        QList<int> pruhyPriOdesilani;
        // Runs as each upload request goes out, before its answer, so it sees the bars and the
        // step at that moment.
        f.upload().onSend = [&](const platform::HttpRequest& pozadavek) {
            pruhyPriOdesilani << ui(f.okno).UploadFotekPrubehJedna->value()
                              << ui(f.okno).UploadFotekPrubehCelkem->value();
            // The body goes out in two halves.
            f.upload().answers.head().progress = {pozadavek.body.size() / 2, pozadavek.body.size()};
            // While sending, the upload step must be on screen and the status line must say the
            // service is being talked to.
            QVERIFY(ui(f.okno).KrokUploadFotek->isVisible());
            QCOMPARE(ui(f.okno).Info->text(), QStringLiteral("Probíhá komunikace se serverem ..."));
        };

        // The checks below run after this one click has taken the whole batch through.
        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);

        QVERIFY2(f.seams.messages.shown.isEmpty(), qPrintable(f.seams.messages.texts().join('|')));
        QVERIFY(ui(f.okno).KrokHotovo->isVisible());
        QVERIFY(ui(f.okno).KrokUploadFotek->isHidden());
        QCOMPARE(f.okno.pocetFotek(), 2); // the list stays as it is
        QCOMPARE(f.okno.stav().PocetFotek, 2);
        // The caption stays on the last photo, 2 of 2, after the run ends.
        QCOMPARE(ui(f.okno).UploadFotekPopisek->text(), QStringLiteral("Odesílám fotku : 2 z 2"));
        // Each photo counts 220 on the bars: the single bar ends at 220 and the run bar at 2 x 220
        // = 440.
        QCOMPARE(ui(f.okno).UploadFotekPrubehJedna->value(), 220);
        QCOMPARE(ui(f.okno).UploadFotekPrubehCelkem->maximum(), 440);
        QCOMPARE(ui(f.okno).UploadFotekPrubehCelkem->value(), 440);
        // Before each upload the photo is shrunk (100) and the run bar follows.
        QCOMPARE(pruhyPriOdesilani, (QList<int>{100, 100, 100, 320}));
        QVERIFY(ui(f.okno).UploadFotekInfoZrusit->isHidden());
        QCOMPARE(ui(f.okno).UploadFotekNahled->pixmap().size(), QSize(100, 100));
        // Ready again once the run is done, so the done step's buttons respond.
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);

        QCOMPARE(f.upload().requests.size(), 2);
        // The session id appears both as the path's first segment and as the sessid query value.
        QVERIFY(f.upload().requests[0].path.startsWith("/0123abcd/cgi-bin/upload.cgi?sessid="));
        QVERIFY(f.upload().settings().contentType.startsWith(
            "multipart/form-data; boundary=-----zorvik----"));
        // The second request names the file fotka1.png, not the list's druha.png, and carries the
        // album id as a form field.
        QVERIFY(f.upload().requests[1].body.contains("filename=\"fotka1.png\"\r\n"));
        QVERIFY(f.upload().requests[1].body.contains("name=\"aid\"\r\n\r\n12\r\n"));
        QCOMPARE(f.popis().requests.size(), 2);
        // The name is the file's base name without extension, the comment is empty, the tags go
        // with comma and space sent as ",+", then category 2 and album 12.
        QVERIFY(f.popis().requests[0].path.startsWith(
            "/0123abcd/ephoto.php?pid=501&name=prvni&comment=&keywords=auto,+krajina&access1=1&"
            "id_category=2&id_album=12&_Button_Send=1"));
    }

    void describeStepButtonsDoNothingWhileBusy() {
        Upload f;
        // With the controls locked, neither Next nor Back may act: the step stays and no upload is
        // sent.
        f.okno.UzamkniOvladani();
        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoBack, Qt::LeftButton);
        QVERIFY(ui(f.okno).KrokPopsaniFotek->isVisible());
        QVERIFY(f.upload().requests.isEmpty());

        f.okno.OdemkniOvladani();
        // Back after unlocking returns to picking photos and keeps the album and tags chosen.
        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoBack, Qt::LeftButton);
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QCOMPARE(f.okno.vybraneIdAlba(), std::optional<qint32>(12));
        QCOMPARE(ui(f.okno).PopsaniFotekTagy->text(), QStringLiteral("auto, krajina"));
    }

    void zrusitWorksWhileTheWindowIsBusy() {
        Upload f;
        f.prijmiFotku("501");
        // Cancel is clicked from inside the send, while the window reports itself busy, to show
        // the cancel button still works then.
        f.upload().onSend = [&](const platform::HttpRequest&) {
            QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Zaneprazdneno);
            QVERIFY(ui(f.okno).UploadFotekTlacitkoZrusit->isEnabled());
            QTest::mouseClick(ui(f.okno).UploadFotekTlacitkoZrusit, Qt::LeftButton);
            QVERIFY(ui(f.okno).UploadFotekInfoZrusit->isVisible());
        };

        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);

        QVERIFY(f.seams.messages.shown.isEmpty());
        QVERIFY(f.hotovo().requests.isEmpty()); // the upload finished; nothing after it
        // A cancelled run returns to the photo list with both photos still on it and the cancel
        // flag set.
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QCOMPARE(f.okno.pocetFotek(), 2);
        QVERIFY(f.okno.stav().UploadZrusen);
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QCOMPARE(ui(f.okno).Info->text(),
                 QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba"));
    }

    void aFullLimitAsksAndOpensTheLimitPage() {
        Upload f;
        // Transferred equal to total makes the limit used up, so Next asks kDotaz before uploading
        // anything.
        testing_support::stav(f.okno).DatovyLimitPreneseno = f.okno.stav().DatovyLimitCelkem;
        // Yes to the question opens the limit page instead of uploading.
        f.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);
        f.test().answerWith({FakeAnswer::ok("ok")}); // the page's session refresh

        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), QStringList{kDotaz});
        QCOMPARE(f.seams.messages.shown[0].caption, QStringLiteral("Upozornění"));
        QCOMPARE(f.seams.messages.shown[0].icon, platform::MessageIcon::Information);
        QCOMPARE(f.seams.browser.opened.size(), 1);
        QVERIFY(f.seams.browser.opened[0].endsWith("/0123abcd/uploadfs.php"));
        // The window stays on the describe step and no upload request goes out.
        QVERIFY(ui(f.okno).KrokPopsaniFotek->isVisible());
        QVERIFY(f.upload().requests.isEmpty());
    }

    // A run that the service stops says why once: a login that cannot reach
    // it says so itself, and figures that a new login could not fetch are
    // unknown, not a reached limit.
    void aRunStoppedByTheServiceSaysWhyOnce_data() {
        QTest::addColumn<QString>("kdy");
        QTest::addColumn<QStringList>("zpravy");
        QTest::newRow("the login cannot reach the service")
            << "login" << QStringList{kBezSpojeniPrihlaseni};
        QTest::newRow("a new login's figures cannot be fetched")
            << "limit" << QStringList{kBezSpojeniLimit};
        QTest::newRow("a new login's figures cannot be read")
            << "odpoved" << QStringList{kNecitelnyLimit};
    }
    void aRunStoppedByTheServiceSaysWhyOnce() {
        // kdy picks which answer stops the run; zpravy is the one message expected.
        QFETCH(QString, kdy);
        QFETCH(QStringList, zpravy);
        Upload f;
        // A login dialog answer is queued for the new login that each case leads to.
        f.seams.dialogs.answers.enqueue(WindowFixture::prihlaseni("jirka", "heslo"));
        if (kdy == u"login") {
            // The session check gets no answer and nothing vouches for the session.
            f.test().answerWith({FakeAnswer::noResponse()});
            // Both login attempts go unanswered, so the run stops with kBezSpojeniPrihlaseni.
            f.login().answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});
        } else {
            // The figures are refused, the check says the session is over, and
            // the new login's own fetch brings none.
            f.test().answerWith({FakeAnswer::ok("ok"), FakeAnswer::withStatus(403)});
            // These two 403s refuse the figures; the answers added below queue behind them for the
            // new login's own fetch.
            f.limit().answerWith({FakeAnswer::withStatus(403), FakeAnswer::withStatus(403)});
            // The redirect counts as a successful new login, so only the following figure fetch
            // decides the message.
            f.login().answerWith({FakeAnswer::redirect("http://login/nova/unewest.php")});
            if (kdy == u"limit")
                f.limit().answerWith({FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)});
            else
                f.limit().answerWith({FakeAnswer::ok("<html>Chyba</html>")});
        }

        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);

        // Exactly one message, the expected one: no second warning about a reached limit follows
        // it.
        QCOMPARE(f.seams.messages.texts(), zpravy);
        QVERIFY(f.seams.browser.opened.isEmpty());
        // No upload is tried, and the window goes back to the photo list ready, with both photos
        // kept.
        QVERIFY(f.upload().requests.isEmpty());
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QCOMPARE(f.okno.pocetFotek(), 2);
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // The description failed after the service had taken the photo: the
    // message says the photo is there, and the photo leaves the list.
    void aPhotoWithoutItsDescriptionIsSaidToBeOnTheService() {
        Upload f;
        f.prijmiFotku("501");
        // The redirect queued by prijmiFotku is dropped first, since answers queue and the 500s
        // would otherwise come after it.
        f.popis().answers.clear();
        f.popis().answerWith({FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)});

        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(),
                 QStringList{QStringLiteral("Fotka je na serveru uložena, ale bez názvu, klíčových "
                                            "slov a kategorie.\n(Server odmítl požadavek na "
                                            "popsání fotky.)")});
        // The photo that reached the service leaves the list, 2 becoming 1.
        QCOMPARE(f.okno.pocetFotek(), 1);
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
    }

    void doneStepOpensTheAlbumPages_data() {
        QTest::addColumn<QString>("ovladac");
        QTest::addColumn<QString>("konecAdresy");
        QTest::newRow("Prohlédnout fotky") << "HotovoTlacitkoProhlednout"
                                           << "/0123abcd/photos.php?aid=12";
        QTest::newRow("Poslat odkaz přátelům") << "HotovoTlacitkoPoslatOdkaz"
                                               << "/0123abcd/share.php?aid=12";
        QTest::newRow("the link") << "HotovoTextyLink1"
                                  << "/0123abcd/unewest.php?nick=jirka";
    }

    void doneStepOpensTheAlbumPages() {
        QFETCH(QString, ovladac);
        QFETCH(QString, konecAdresy);
        Upload f;
        f.okno.ZobrazKrok(ui(f.okno).KrokHotovo);
        // The control is found by the object name from the data row, so a renamed widget fails
        // here rather than clicking nothing.
        QWidget* cil = f.okno.findChild<QWidget*>(ovladac);
        QVERIFY(cil);

        // A locked window ignores the click: nothing opens and no session check is spent.
        f.okno.UzamkniOvladani();
        QTest::mouseClick(cil, Qt::LeftButton);
        QVERIFY(f.seams.browser.opened.isEmpty());

        f.okno.OdemkniOvladani();
        f.test().answerWith({FakeAnswer::ok("ok")}); // the session is refreshed first
        QTest::mouseClick(cil, Qt::LeftButton);
        // One session check per opened page.
        QCOMPARE(f.test().requests.size(), 1);
        QCOMPARE(f.seams.browser.opened.size(), 1);
        QVERIFY2(f.seams.browser.opened[0].endsWith(konecAdresy),
                 qPrintable(f.seams.browser.opened[0]));
    }

    // The desktop has nothing to open the page with: the user is told, with
    // the address to copy.
    void aPageTheDesktopCannotOpenIsGivenAsItsAddress() {
        Upload f;
        f.okno.ZobrazKrok(ui(f.okno).KrokHotovo);
        // The browser seam records the address but reports that it could not open it.
        f.seams.browser.opens = false;
        f.test().answerWith({FakeAnswer::ok("ok")});

        QTest::mouseClick(ui(f.okno).HotovoTlacitkoProhlednout, Qt::LeftButton);

        QCOMPARE(f.seams.browser.opened.size(), 1);
        QCOMPARE(f.seams.messages.shown.size(), 1);
        const platform::Message& m = f.seams.messages.shown.first();
        QCOMPARE(m.caption, QStringLiteral("Chyba"));
        // The message ends with the exact address the window tried, so the user can copy it.
        QCOMPARE(m.text, QStringLiteral("Prohlížeč se nepodařilo spustit. Otevřete si prosím "
                                        "stránku sami, její adresa je:\n\n") +
                             f.seams.browser.opened.first());
        QVERIFY(f.seams.browser.opened.first().endsWith(u"/0123abcd/photos.php?aid=12"));
        QVERIFY(ui(f.okno).KrokHotovo->isVisible());
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    void nahratDalsiFotkyStartsAFreshBatch() {
        Upload f;
        f.okno.ZobrazKrok(ui(f.okno).KrokHotovo);
        f.okno.prostredi().setStatusText(QStringLiteral("něco"));

        f.okno.UzamkniOvladani();
        // Locked, the click leaves the batch untouched.
        QTest::mouseClick(ui(f.okno).HotovoTlacitkoZnovu, Qt::LeftButton);
        QCOMPARE(f.okno.pocetFotek(), 2);

        f.okno.OdemkniOvladani();
        QTest::mouseClick(ui(f.okno).HotovoTlacitkoZnovu, Qt::LeftButton);
        // Unlocked, the batch is emptied: photos, album and category lists, tags and the info
        // text, while the session and limit figures stay.
        QCOMPARE(f.okno.pocetFotek(), 0);
        QCOMPARE(ui(f.okno).PopsaniFotekAlbum->count(), 0);
        QCOMPARE(ui(f.okno).PopsaniFotekKategorie->count(), 0);
        QVERIFY(ui(f.okno).PopsaniFotekTagy->text().isEmpty());
        QVERIFY(ui(f.okno).KrokVyberFotek->isVisible());
        QVERIFY(ui(f.okno).VyberFotekSeznamInfo->isVisible());
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoNext->isEnabled());
        QVERIFY(ui(f.okno).Info->text().isEmpty());
        QCOMPARE(f.okno.stav().Sessid, QStringLiteral("0123abcd")); // still logged in
        QCOMPARE(f.okno.stav().DatovyLimitCelkem, 100 << 20);
    }
};

QTEST_MAIN(UploadStepTest)
#include "tst_upload_step.moc"
