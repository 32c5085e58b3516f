// The window keeps the journal of its work: what it says when it cannot, what
// a run leaves in it when it stops, closes or is refused, the photos that may
// be on the service, the history of sends and what keeping all of it costs.
// The window over fake HTTP clients with a state folder of its own; the kills
// and the restores against the local service are tst_list_restore's.
#include "app/dialogs/nastaveni.h"
#include "app/dialogs/prihlaseni.h"
#include "app/hlavni.h"
#include "journal/journal.h"
#include "journal/sent_history.h"
#include "photos/content_hash.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/full_disk.h"
#include "tests/support/main_window_access.h"
#include "tests/support/quadrants.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/stored_settings.h"
#include "tests/support/test_files.h"
#include "tests/support/window_controls.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::readFile;
using testing_support::ui;

const QString kNelzeUkladat = QStringLiteral("Seznam fotek nelze průběžně ukládat (");
const QByteArray kSessid = "0123abcd";

FakeAnswer relace(const QByteArray& sessid) {
    return FakeAnswer::redirect("http://login.snimora.cz/" + sessid + "/unewest.php");
}

FakeAnswer popsano() {
    return FakeAnswer::redirect("http://x/" + kSessid + "/photos.php?aid=12");
}

// Bytes this process has handed to write() so far.
qint64 zapsanoBajtu() {
    for (const QByteArray& radek : readFile(QStringLiteral("/proc/self/io")).split('\n'))
        if (radek.startsWith("wchar:"))
            return radek.mid(6).trimmed().toLongLong();
    return -1;
}

// The journal as it lies on the disk now; nothing when there is none.
std::optional<journal::Snapshot> denikNaDisku(const QString& slozka) {
    const QString cesta = journal::Journal(slozka).path();
    if (!QFile::exists(cesta))
        return std::nullopt;
    return journal::decode(readFile(cesta)).snapshot;
}

// A journal as an earlier program wrote it: the list's account and the
// descriptions due for photos the service holds, written as the journal's
// own text.
void zapisDenikSPopisy(const QString& slozka, const QList<QPair<QString, int>>& popisy) {
    QByteArray due;
    for (const auto& [cesta, idFotky] : popisy)
        due += (due.isEmpty() ? "" : ",") + QByteArray(R"({"path":")") + cesta.toUtf8() +
               R"(","description":{"photoId":)" + QByteArray::number(idFotky) +
               R"(,"albumId":12,"categoryId":2,"keywords":"auto"}})";
    QVERIFY(testing_support::writeFile(
        journal::Journal(slozka).path(),
        R"({"format":"snimora-nahravac seznam fotek","version":1,"account":"jirka",)"
        R"("photos":[],"due":[)" +
            due + R"(],"keywords":"auto"})" + '\n'));
}

// The program's windows over fake clients and scripted seams, with its journal
// in `stateFolder` and one stored account, "jirka", whose remembered password
// logs in at the start (the service answers with the session 0123abcd and
// plenty of the data limit left). Made first, started by `spust`, so a test
// can script the start's answers in between.
struct KeptWindow {
    explicit KeptWindow(const QString& stateFolder,
                        const QStringList& ucty = {QStringLiteral("jirka")}) {
        nastaveni.writeText(QString(), QString(), kNazevAplikace);
        testing_support::storeAccounts(nastaveni, ucty, 0);
        okno = std::make_unique<THlavniForm>(
            MainWindowParts{seams.seams(), nastaveni, http, tajemstvi.get(), stateFolder});
        seams.pump.alsoRunQtEvents = true;
    }

    // Shows the window and runs its start-up: the login with the remembered
    // password, the restore of a journal found, the window ready.
    void spust() {
        QVERIFY(
            testing_support::ucty(*okno).rememberPassword(0, QStringLiteral("tajne")).isEmpty());
        klient(&ServiceClients::HTTPlogin).answerWith({relace(kSessid)});
        klient(&ServiceClients::HTTPlimit).answerWith({FakeAnswer::ok("0 104857600")});
        okno->show();
        okno->FormActivate();
        QCOMPARE(okno->stav().Sessid, QString::fromLatin1(kSessid));
        QCoreApplication::processEvents();
    }

    FakeHttpClient& klient(std::unique_ptr<platform::HttpClient> ServiceClients::*k) {
        return static_cast<FakeHttpClient&>(*(okno->klienti().*k));
    }
    FakeHttpClient& upload() { return klient(&ServiceClients::HTTPupload); }
    FakeHttpClient& hotovo() { return klient(&ServiceClients::HTTPuploaddone); }
    FakeHttpClient& popis() { return klient(&ServiceClients::HTTPuploadpopis); }

    // Photos of their own content, added as the user adds them.
    QStringList pridej(const QTemporaryDir& dir, const QStringList& jmena) {
        QStringList cesty;
        for (const QString& jmeno : jmena) {
            cesty.append(dir.filePath(jmeno));
            testing_support::quadrants(300 + int(qHash(jmeno) % 200), 200).save(cesty.last());
        }
        seams.fileDialogs.answers.enqueue(cesty);
        QTest::mouseClick(ui(*okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCoreApplication::processEvents();
        return cesty;
    }

    // The describe step with the album 12 and the category 2 chosen.
    void popisKrok() {
        klient(&ServiceClients::HTTPalba)
            .answerWith({FakeAnswer::ok("12\tDovolen\xE1\n7\tRodina\n")});
        klient(&ServiceClients::HTTPkategorie).answerWith({FakeAnswer::ok("2\tLid\xE9\n")});
        okno->NactiAlba();
        okno->NactiKategorie();
        ui(*okno).PopsaniFotekAlbum->setCurrentIndex(0);
        ui(*okno).PopsaniFotekKategorie->setCurrentIndex(1);
        ui(*okno).PopsaniFotekTagy->setText(QStringLiteral("auto"));
        okno->ZobrazKrok(ui(*okno).KrokPopsaniFotek);
    }

    // The session check and the figures before a photo's requests.
    void kontrola() {
        klient(&ServiceClients::HTTPtest).answers.enqueue(FakeAnswer::ok("ok"));
        klient(&ServiceClients::HTTPlimit).answers.enqueue(FakeAnswer::ok("0 104857600"));
    }
    // The answers of a photo that goes through.
    void prijmi(int idFotky) {
        kontrola();
        upload().answers.enqueue(FakeAnswer::ok("ok"));
        hotovo().answers.enqueue(FakeAnswer::ok(QByteArray::number(idFotky)));
        popis().answers.enqueue(popsano());
    }

    void dokoncit() {
        QTest::mouseClick(ui(*okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    QStringList seznam() const {
        QStringList jmena;
        for (int i = 0; i < okno->pocetFotek(); ++i)
            jmena.append(QFileInfo(okno->zaznamFotky(i).Soubor).fileName());
        return jmena;
    }

    // The pid of each description sent.
    QList<int> popsaneFotky() {
        QList<int> id;
        for (const platform::HttpRequest& r : popis().requests)
            id.append(QUrlQuery(QUrl(QString::fromLatin1(r.path)).query())
                          .queryItemValue(QStringLiteral("pid"))
                          .toInt());
        return id;
    }

    testing_support::ScriptedSeams seams;
    std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeRunOnlySealer();
    platform::MemorySettingsStore nastaveni;
    testing_support::FakeHttpClientFactory http;
    std::unique_ptr<THlavniForm> okno;
};

} // namespace

class WindowJournalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // Two copies at once would write over each other's list: the second
    // keeps none, leaves the first one's alone, and says so once.
    void aSecondRunningCopySaysItKeepsNoJournal() {
        QTemporaryDir dir;
        KeptWindow prvni(dir.path());
        prvni.spust();
        QVERIFY2(prvni.seams.messages.shown.isEmpty(),
                 qPrintable(prvni.seams.messages.texts().join('|')));
        prvni.pridej(dir, {QStringLiteral("a.png")});
        const QByteArray denikPrvni = readFile(journal::Journal(dir.path()).path());
        QVERIFY(!denikPrvni.isEmpty());

        KeptWindow druha(dir.path());
        druha.spust();
        QCOMPARE(druha.seams.messages.shown.size(), 1);
        QVERIFY2(druha.seams.messages.shown[0].text.startsWith(
                     kNelzeUkladat + QStringLiteral("program už běží v jiném okně")),
                 qPrintable(druha.seams.messages.shown[0].text));
        QVERIFY(!druha.seams.messages.shown[0].text.contains(QLatin1Char('\n')));
        druha.pridej(dir, {QStringLiteral("b.png")});
        druha.okno->OdeberFotku(0);
        QCoreApplication::processEvents();
        QCOMPARE(druha.seams.messages.shown.size(), 1);
        QCOMPARE(readFile(journal::Journal(dir.path()).path()), denikPrvni);
    }

    // A write that fails (the disk is full) must not leave the older journal
    // for a later start to take as current: it goes, the user hears once that
    // the list is not being kept, and the journal comes back whole with the
    // first write that succeeds.
    void aFullDiskLeavesNoOlderJournal() {
        QTemporaryDir dir;
        KeptWindow w(dir.path());
        w.spust();
        w.pridej(dir, {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")});
        QCOMPARE(denikNaDisku(dir.path())->photos.size(), 3);
        {
            const testing_support::FullDisk plny;
            w.okno->OdeberFotku(2);
            QCoreApplication::processEvents();
            w.okno->OdeberFotku(1);
            QCoreApplication::processEvents();
        }
        QVERIFY(!denikNaDisku(dir.path()));
        QCOMPARE(w.seams.messages.shown.size(), 1);
        QVERIFY2(w.seams.messages.shown[0].text.startsWith(kNelzeUkladat),
                 qPrintable(w.seams.messages.shown[0].text));

        w.pridej(dir, {QStringLiteral("d.png")});
        const std::optional<journal::Snapshot> znovu = denikNaDisku(dir.path());
        QVERIFY(znovu);
        QCOMPARE(znovu->photos.size(), 2);
        QVERIFY(znovu->photos[1].path.endsWith(QStringLiteral("d.png")));
        QCOMPARE(w.seams.messages.shown.size(), 1);
    }

    // A photo the service confirmed whose description did not go out (the
    // user stopped the run during its upload-done request, or the service
    // refused the description) leaves the list with its description due:
    // it is in the journal, and goes before the next run's photos.
    void aStoppedOrRefusedDescriptionStaysDue_data() {
        QTest::addColumn<bool>("zastavit"); // "Zrušit" during the upload-done request
        QTest::addColumn<QStringList>("zpravy");
        QTest::newRow("stopped during upload-done") << true << QStringList{};
        QTest::newRow("the description refused")
            << false
            << QStringList{QStringLiteral("Fotka je na serveru uložena, ale bez názvu, klíčových "
                                          "slov a kategorie.\n(Server odmítl požadavek na "
                                          "popsání fotky.)")};
    }
    void aStoppedOrRefusedDescriptionStaysDue() {
        QFETCH(bool, zastavit);
        QFETCH(QStringList, zpravy);
        QTemporaryDir dir;
        KeptWindow w(dir.path());
        w.spust();
        w.pridej(dir, {QStringLiteral("a.png"), QStringLiteral("b.png")});
        w.popisKrok();
        w.kontrola();
        w.upload().answers.enqueue(FakeAnswer::ok("ok"));
        w.hotovo().answers.enqueue(FakeAnswer::ok("501"));
        if (zastavit)
            w.hotovo().onSend = [&](const platform::HttpRequest&) {
                QTest::mouseClick(ui(*w.okno).UploadFotekTlacitkoZrusit, Qt::LeftButton);
            };
        else
            w.popis().answerWith({FakeAnswer::withStatus(500), FakeAnswer::withStatus(500)});
        w.dokoncit();
        w.hotovo().onSend = nullptr;
        QCOMPARE(w.seams.messages.texts(), zpravy);
        QVERIFY(ui(*w.okno).KrokVyberFotek->isVisible());
        QCOMPARE(w.seznam(), QStringList{QStringLiteral("b.png")});
        const std::optional<journal::Snapshot> denik = denikNaDisku(dir.path());
        QVERIFY(denik);
        QCOMPARE(denik->due.size(), 1);
        QCOMPARE(denik->due[0].description.photoId, 501);
        QVERIFY(denik->due[0].path.endsWith(QStringLiteral("a.png")));

        // The next "Dokončit" describes a first, then sends b.
        const int popisuPredtim = int(w.popis().requests.size());
        w.popisKrok();
        w.kontrola(); // the session check before the due description
        w.popis().answers.enqueue(popsano());
        w.prijmi(502);
        w.dokoncit();
        QVERIFY2(ui(*w.okno).KrokHotovo->isVisible(),
                 qPrintable(w.seams.messages.texts().join('|')));
        QCOMPARE(w.popsaneFotky().mid(popisuPredtim), (QList<int>{501, 502}));
        QVERIFY(denikNaDisku(dir.path())->due.isEmpty());
    }

    // Descriptions still due when the window closes stay in the journal: the
    // next start offers to send them, not as after a crash.
    void aCloseKeepsTheDescriptionsStillDue() {
        QTemporaryDir dir;
        zapisDenikSPopisy(dir.path(), {{QStringLiteral("/fotky/b.jpg"), 812}});
        {
            KeptWindow w(dir.path());
            w.seams.messages.answers.enqueue(platform::MessageAnswer::Yes); // the restore
            // The description cannot reach the service now.
            w.klient(&ServiceClients::HTTPtest).answers.enqueue(FakeAnswer::ok("ok"));
            w.popis().answerWith({FakeAnswer::noResponse(), FakeAnswer::noResponse()});
            w.spust();
            QCOMPARE(w.seams.messages.shown.size(), 2);
            QVERIFY(w.seams.messages.shown[1].text.startsWith(QStringLiteral("Popis 1 fotky")));
            QCOMPARE(w.okno->pocetFotek(), 0);
            w.okno->close();
            QCOMPARE(w.seams.messages.shown.size(), 2); // nothing asked: no photo on the list
        }
        const std::optional<journal::Snapshot> denik = denikNaDisku(dir.path());
        QVERIFY(denik);
        QCOMPARE(denik->due.size(), 1);
        QCOMPARE(denik->due[0].description.photoId, 812);

        KeptWindow znovu(dir.path());
        znovu.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);
        znovu.klient(&ServiceClients::HTTPtest).answers.enqueue(FakeAnswer::ok("ok"));
        znovu.popis().answerWith({popsano()});
        znovu.spust();
        QCOMPARE(znovu.seams.messages.texts(),
                 QStringList{QStringLiteral("Služba už přijala 1 fotku, ale ještě bez popisu. "
                                            "Doplnit popis?")});
        QCOMPARE(znovu.popsaneFotky(), QList<int>{812});
        QVERIFY(!denikNaDisku(dir.path()));
    }

    // A description the service refuses for good (the photo was deleted on
    // the web: 403) is named once and given up; it never stops the uploads
    // that follow. One that cannot reach the service stays due.
    void aRefusedDescriptionDoesNotBlockUploads() {
        QTemporaryDir dir;
        zapisDenikSPopisy(dir.path(), {{QStringLiteral("/fotky/smazana.jpg"), 812},
                                       {QStringLiteral("/fotky/c.jpg"), 813}});
        KeptWindow w(dir.path());
        w.seams.messages.answers.enqueue(platform::MessageAnswer::Yes);
        w.klient(&ServiceClients::HTTPtest).answers.enqueue(FakeAnswer::ok("ok"));
        w.popis().answerWith({FakeAnswer::withStatus(403), FakeAnswer::withStatus(403), popsano()});
        w.spust();
        QCOMPARE(w.seams.messages.shown.size(), 2);
        const QString zprava = w.seams.messages.shown[1].text;
        QVERIFY2(zprava.startsWith(QStringLiteral("Služba odmítla popis fotky")) &&
                     zprava.contains(QStringLiteral("smazana.jpg")) &&
                     !zprava.contains(QStringLiteral("c.jpg")),
                 qPrintable(zprava));
        QCOMPARE(w.popsaneFotky(), (QList<int>{812, 812, 813}));
        QVERIFY(!denikNaDisku(dir.path()));

        // The uploads go on.
        w.pridej(dir, {QStringLiteral("a.png")});
        w.popisKrok();
        w.prijmi(900);
        w.dokoncit();
        QVERIFY2(ui(*w.okno).KrokHotovo->isVisible(),
                 qPrintable(w.seams.messages.texts().join('|')));
        QCOMPARE(w.seams.messages.shown.size(), 2);
    }

    // The upload-done answer was lost and its repeat found the upload already
    // finished (0): the service may hold the photo. It stays on the list
    // marked so, and the next "Dokončit" asks before it goes again. A first
    // answer of 0 is a plain refusal: nothing is held, nothing asked.
    void aPhotoMaybeOnTheServiceIsMarkedAndAskedAbout_data() {
        QTest::addColumn<bool>("ztracena"); // the first answer was lost
        QTest::addColumn<platform::MessageAnswer>("odpoved");
        QTest::addColumn<QStringList>("odeslane"); // the second run's uploads, by file name
        QTest::newRow("sent again")
            << true << platform::MessageAnswer::Yes << QStringList{"fotka0.png", "fotka1.png"};
        QTest::newRow("left out") << true << platform::MessageAnswer::No
                                  << QStringList{"fotka0.png"};
        QTest::newRow("refused at the first answer")
            << false << platform::MessageAnswer::No << QStringList{"fotka0.png", "fotka1.png"};
    }
    void aPhotoMaybeOnTheServiceIsMarkedAndAskedAbout() {
        QFETCH(bool, ztracena);
        QFETCH(platform::MessageAnswer, odpoved);
        QFETCH(QStringList, odeslane);
        QTemporaryDir dir;
        KeptWindow w(dir.path());
        w.spust();
        w.pridej(dir, {QStringLiteral("a.png"), QStringLiteral("b.png")});
        w.popisKrok();
        w.kontrola();
        w.upload().answers.enqueue(FakeAnswer::ok("ok"));
        if (ztracena)
            w.hotovo().answers.enqueue(FakeAnswer::reset());
        w.hotovo().answers.enqueue(FakeAnswer::ok("0"));
        w.dokoncit();
        QCOMPARE(w.seams.messages.texts(),
                 QStringList{QStringLiteral("Fotku se nepodařilo uložit na server.\n(Fotku se na "
                                            "serveru nepodařilo zpracovat.)")});
        QCOMPARE(w.seznam(), (QStringList{"a.png", "b.png"}));
        const QString tip = w.okno->VyberFotekSeznamInfoTip(0);
        QCOMPARE(tip.contains(QStringLiteral("Možná už je na Snimora")), ztracena);
        QCOMPARE(denikNaDisku(dir.path())->photos[0].isMaybeOnService(), ztracena);
        const QImage ikona =
            ui(*w.okno).VyberFotekSeznam->item(0)->icon().pixmap(100, 100).toImage();
        const QImage bezZnacky =
            ui(*w.okno).VyberFotekSeznam->item(1)->icon().pixmap(100, 100).toImage();
        QCOMPARE(ikona.pixel(80, 8) != bezZnacky.pixel(80, 8), ztracena);

        const qsizetype predtim = w.upload().requests.size();
        w.seams.messages.shown.clear();
        w.seams.messages.answers.enqueue(odpoved);
        w.popisKrok();
        for (int i = 0; i < odeslane.size(); ++i)
            w.prijmi(601 + i);
        w.dokoncit();
        QCOMPARE(w.seams.messages.shown.size(), ztracena ? 1 : 0);
        if (ztracena)
            QVERIFY2(w.seams.messages.shown[0].text.startsWith(
                         QStringLiteral("Odeslání fotky „a.png“ se nedokončilo")),
                     qPrintable(w.seams.messages.shown[0].text));
        QVERIFY(ui(*w.okno).KrokHotovo->isVisible());
        QStringList nahrane;
        for (const platform::HttpRequest& r : w.upload().requests.mid(predtim)) {
            const qsizetype od = r.body.indexOf("filename=\"") + 10;
            nahrane.append(QString::fromLatin1(r.body.mid(od, r.body.indexOf('"', od) - od)));
        }
        QCOMPARE(nahrane, odeslane);
    }

    // After "Změnit účet" the marks of what was sent before and the history
    // they come from are the new account's: a photo one account sent is no
    // photo the other sent, and what the other sends is its own.
    void theHistoryIsTheAccountLoggedIn() {
        QTemporaryDir dir;
        KeptWindow w(dir.path(), {QStringLiteral("jirka"), QStringLiteral("pavel")});
        w.spust();
        const QString a = w.pridej(dir, {QStringLiteral("a.png")}).first();
        w.popisKrok();
        w.prijmi(501);
        w.dokoncit();
        QVERIFY(ui(*w.okno).KrokHotovo->isVisible());
        QTest::mouseClick(ui(*w.okno).HotovoTlacitkoZnovu, Qt::LeftButton);

        // "Změnit účet": pavel, whose password the login asks for.
        w.seams.dialogs.answers.enqueue([](QDialog& dialog) {
            auto& d = static_cast<TNastaveniForm&>(dialog);
            d.show();
            QComboBox* seznam = ui(d).NastaveniUzivateleVybrany;
            seznam->setCurrentIndex(1);
            emit seznam->activated(1);
            d.accept();
            return d.result();
        });
        w.seams.dialogs.answers.enqueue([](QDialog& dialog) {
            auto& d = static_cast<TPrihlaseniForm&>(dialog);
            const testing_support::LoginDialogControls p(d);
            d.show();
            p.Heslo->setText(QStringLiteral("heslo"));
            p.TlacitkoOK->click();
            return d.result();
        });
        w.klient(&ServiceClients::HTTPlogin).answerWith({relace("5678efgh")});
        w.klient(&ServiceClients::HTTPlimit).answerWith({FakeAnswer::ok("0 104857600")});
        QTest::mouseClick(ui(*w.okno).VyberFotekTlacitkoNastaveni, Qt::LeftButton);
        QCOMPARE(w.okno->stav().Prezdivka, QStringLiteral("pavel"));

        // The same photo, for pavel: never sent, so no mark and no question.
        const QString kopie = dir.filePath(QStringLiteral("kopie a.png"));
        QVERIFY(QFile::copy(a, kopie));
        w.seams.fileDialogs.answers.enqueue({kopie});
        QTest::mouseClick(ui(*w.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QVERIFY2(!w.okno->VyberFotekSeznamInfoTip(0).contains(QStringLiteral("Už odesláno")),
                 qPrintable(w.okno->VyberFotekSeznamInfoTip(0)));
        w.popisKrok();
        w.prijmi(601);
        w.dokoncit();
        QVERIFY2(w.seams.messages.shown.isEmpty(), qPrintable(w.seams.messages.texts().join('|')));
        QVERIFY(ui(*w.okno).KrokHotovo->isVisible());

        const QByteArray otisk = photos::otiskObsahu(a);
        QVERIFY(journal::SentHistory(dir.path(), QStringLiteral("pavel")).sentTo(otisk, 12));
        QCOMPARE(journal::SentHistory(dir.path(), QStringLiteral("jirka")).size(), 1);
        QCOMPARE(denikNaDisku(dir.path())->account, QStringLiteral("pavel"));
    }

    // The history knows a photo by the bytes the run read and sent: a file
    // edited after it was added is recorded as it was sent.
    void theHistoryRecordsTheBytesSent() {
        QTemporaryDir dir;
        KeptWindow w(dir.path());
        w.spust();
        const QString a = w.pridej(dir, {QStringLiteral("a.png")}).first();
        const QByteArray pridana = photos::otiskObsahu(a);
        QVERIFY(testing_support::quadrants(420, 300).save(a)); // edited meanwhile
        const QByteArray odeslana = photos::otiskObsahu(a);
        QVERIFY(pridana != odeslana);
        w.popisKrok();
        w.prijmi(501);
        w.dokoncit();
        QVERIFY(ui(*w.okno).KrokHotovo->isVisible());
        const journal::SentHistory historie(dir.path(), QStringLiteral("jirka"));
        QVERIFY(historie.sentTo(odeslana, 12));
        QVERIFY(!historie.sentAnywhere(pridana));
    }

    // What keeping the journal writes grows with the photos, not with their
    // square: a run of many photos stopped after half, and its stop.
    void theJournalOfARunGrowsWithItsPhotos() {
        QTemporaryDir dir;
        KeptWindow w(dir.path());
        w.spust();
        constexpr int kFotek = 100;
        QStringList jmena;
        for (int i = 0; i < kFotek; ++i)
            jmena.append(QStringLiteral("fotka%1.png").arg(i, 3, 10, QLatin1Char('0')));
        w.pridej(dir, jmena);
        QCOMPARE(w.okno->pocetFotek(), kFotek);
        const qint64 celyDenik = readFile(journal::Journal(dir.path()).path()).size();
        w.popisKrok();
        for (int i = 0; i < kFotek; ++i)
            w.prijmi(1000 + i);
        const QString zastavit =
            QStringLiteral("Odesílám fotku : %1 z %2").arg(kFotek / 2 + 1).arg(kFotek);
        w.seams.pump.onCall = [&](int) {
            if (ui(*w.okno).UploadFotekPopisek->text() == zastavit &&
                !ui(*w.okno).UploadFotekInfoZrusit->isVisible())
                QTest::mouseClick(ui(*w.okno).UploadFotekTlacitkoZrusit, Qt::LeftButton);
        };
        const qint64 predtim = zapsanoBajtu();
        w.dokoncit();
        const qint64 zapsano = zapsanoBajtu() - predtim;
        w.seams.pump.onCall = nullptr;
        QCOMPARE(w.okno->pocetFotek(), kFotek / 2);
        QCOMPARE(denikNaDisku(dir.path())->photos.size(), kFotek / 2);
        // Each photo sent adds a few lines; the list was written once.
        QVERIFY2(zapsano < 8 * celyDenik,
                 qPrintable(QStringLiteral("%1 bytes written for a journal of %2")
                                .arg(zapsano)
                                .arg(celyDenik)));
    }
};

QTEST_MAIN(WindowJournalTest)
#include "tst_window_journal.moc"
