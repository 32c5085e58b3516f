// The main window used with the keyboard alone, and through what a screen
// reader can do: the program's windows on an X server of the test's own
// (Xvfb), keys and clicks sent through the X server (XTest) as a keyboard and a
// mouse send them, the real libcurl client and the local service started as a
// process. Message boxes and the open-file dialog stay scripted.
#include "app/application.h"
#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "platform/http/curl_http_client.h"
#include "tests/support/main_window_access.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/window_controls.h"
#include "tests/support/window_on_service.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "tests/app/x_vstup.h"

#include <X11/keysym.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::ui;

// --- An X server of the test's own -------------------------------------------------

// Xvfb on a display number it picks itself (-displayfd), so that tests that
// run at the same time never meet.
class VlastniXvfb {
public:
    ~VlastniXvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool spust() {
        int roura[2];
        if (::pipe(roura) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            ::close(roura[0]);
            const std::string fd = std::to_string(roura[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(roura[1]);
        std::string cislo;
        pollfd cekani{roura[0], POLLIN, 0};
        while (::poll(&cekani, 1, 15000) > 0) {
            char znak = 0;
            if (::read(roura[0], &znak, 1) != 1 || znak == '\n')
                break;
            cislo += znak;
        }
        ::close(roura[0]);
        displej_ = ":" + cislo;
        return !cislo.empty();
    }

    QByteArray displej() const { return QByteArray::fromStdString(displej_); }

private:
    pid_t pid_ = -1;
    std::string displej_;
};

// Counts what reaches the program's windows from the X server, so a test
// knows when a key or a click has been handled.
class PocitadloVstupu : public QObject {
public:
    PocitadloVstupu() { qApp->installEventFilter(this); }
    ~PocitadloVstupu() override { qApp->removeEventFilter(this); }

    int klavesy = 0; // keys released
    int kliky = 0;   // mouse buttons released

protected:
    bool eventFilter(QObject* kdo, QEvent* udalost) override {
        if (kdo->isWindowType()) {
            if (udalost->type() == QEvent::KeyRelease)
                ++klavesy;
            else if (udalost->type() == QEvent::MouseButtonRelease)
                ++kliky;
        }
        return false;
    }
};

// Every request of the program, in order: the real clients, each wrapped.
class ZaznamKlienta final : public platform::HttpClient {
public:
    ZaznamKlienta(std::unique_ptr<platform::HttpClient> klient, QStringList& zaznam)
        : klient_(std::move(klient)), zaznam_(zaznam) {}

    platform::HttpOutcome send(const platform::HttpRequest& pozadavek) override {
        klient_->onRedirect = onRedirect;
        klient_->onProgress = onProgress;
        klient_->abortWhen = abortWhen;
        zaznam_.append(QString::fromLatin1(pozadavek.path));
        return klient_->send(pozadavek);
    }
    std::optional<QString> closeConnection() override { return klient_->closeConnection(); }
    int lastStatus() const override { return klient_->lastStatus(); }
    bool isBusy() const override { return klient_->isBusy(); }
    const platform::HttpClientSettings& settings() const override { return klient_->settings(); }
    void setContentType(const QByteArray& typ) override { klient_->setContentType(typ); }

private:
    std::unique_ptr<platform::HttpClient> klient_;
    QStringList& zaznam_;
};

class ZaznamKlientu final : public platform::HttpClientFactory {
public:
    explicit ZaznamKlientu(platform::EventPump& pump) : skutecne_(pump) {}
    std::unique_ptr<platform::HttpClient>
    create(const platform::HttpClientSettings& nastaveni) override {
        return std::make_unique<ZaznamKlienta>(skutecne_.create(nastaveni), pozadavky);
    }
    QStringList pozadavky; // paths with their queries

private:
    platform::CurlHttpClientFactory skutecne_;
};

// What a screen reader does with "press" on a control: its action, not a key.
void stiskniPristupne(QObject* objekt) {
    QAccessibleInterface* rozhrani = QAccessible::queryAccessibleInterface(objekt);
    QVERIFY(rozhrani && rozhrani->actionInterface());
    rozhrani->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// --- The service, the windows and a person at the keyboard ---------------------

struct UKlavesnice : testing_support::WindowOnService {
    // Every request is recorded on its way to the real client.
    UKlavesnice()
        : WindowOnService({.rememberedPassword = QString(), .http = [](platform::EventPump& pumpa) {
                               return std::make_unique<ZaznamKlientu>(pumpa);
                           }}) {}

    XVstup x;
    PocitadloVstupu pocitadlo;

    const ZaznamKlientu& zaznam() const { return static_cast<const ZaznamKlientu&>(*http); }

    // demo/demo stored; its password remembered unless asked otherwise, when
    // the login dialog gets it typed in.
    bool priprav(bool zapamatovaneHeslo = true) {
        if (!ok() || !x.ok())
            return false;
        if (zapamatovaneHeslo)
            testing_support::ucty(okno()).rememberPassword(0, QStringLiteral("demo"));
        else
            seams.dialogs.answers.enqueue(heslo(QStringLiteral("demo")));
        okno().show();
        if (!QTest::qWaitForWindowExposed(&okno()))
            return false;
        // The start-up runs on the first activation (there is no window
        // manager to activate the window by itself).
        okno().activateWindow();
        QElapsedTimer cas;
        cas.start();
        while (!okno().jePripraven() && cas.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return okno().jePripraven() && aktivni() && !okno().stav().Sessid.isEmpty();
    }

    // The login dialog, answered with a password as a person types it.
    static std::function<int(QDialog&)> heslo(const QString& text) {
        return [text](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Heslo"))->setText(text);
            return int(QDialog::Accepted);
        };
    }

    bool aktivni() {
        okno().activateWindow();
        return QTest::qWaitForWindowActive(&okno());
    }

    // A key through the X server; back once the program has handled it.
    bool stiskni(unsigned long klavesa, unsigned long modifikator = 0) {
        const int predtim = pocitadlo.klavesy;
        x.klavesa(klavesa, modifikator);
        QElapsedTimer cas;
        cas.start();
        while (pocitadlo.klavesy == predtim && cas.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pocitadlo.klavesy > predtim;
    }

    bool klikni(QWidget* kam) {
        const int predtim = pocitadlo.kliky;
        x.klik(kam->mapToGlobal(kam->rect().center()));
        QElapsedTimer cas;
        cas.start();
        while (pocitadlo.kliky == predtim && cas.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pocitadlo.kliky > predtim;
    }

    // A picture of the window as a person sees it, for a developer who asks
    // for one with SNIMORA_SNIMKY=folder.
    void snimek(const QString& nazev) {
        const QString slozka = qEnvironmentVariable("SNIMORA_SNIMKY");
        if (!slozka.isEmpty())
            okno().grab().save(slozka + QLatin1Char('/') + nazev + QStringLiteral(".png"));
    }

    QString fotka(const QString& jmeno) {
        const QString cesta = folder.filePath(jmeno);
        QImage obrazek(300, 200, QImage::Format_RGB32);
        obrazek.fill(QColor(20 * jmeno.size(), 120, 200));
        obrazek.save(cesta, "PNG");
        return cesta;
    }

    // "Přidat" pressed (with Space when it has the focus, else clicked); the
    // dialog gives these photos.
    void pridej(const QStringList& jmena) {
        QStringList cesty;
        for (const QString& jmeno : jmena)
            cesty.append(fotka(jmeno));
        seams.fileDialogs.answers.enqueue(cesty);
        if (QApplication::focusWidget() == ui(okno()).VyberFotekTlacitkoPridat)
            QVERIFY(stiskni(XK_space));
        else
            QVERIFY(klikni(ui(okno()).VyberFotekTlacitkoPridat));
        QTRY_COMPARE(okno().pocetFotek(), jmena.size());
    }

    // Three photos on the list, then "Pokračovat >" pressed as a screen
    // reader presses it: the describe step shows.
    void triFotkyKPopisu() {
        pridej({"a.png", "b.png", "c.png"});
        stiskniPristupne(ui(okno()).VyberFotekTlacitkoNext);
        QTRY_VERIFY(ui(okno()).KrokPopsaniFotek->isVisible());
    }

    QStringList seznam() {
        QStringList jmena;
        for (int i = 0; i < okno().pocetFotek(); ++i)
            jmena.append(QFileInfo(okno().zaznamFotky(i).Soubor).fileName());
        return jmena;
    }

    // How many photos the album shows, read with a session of its own.
    int fotekVAlbu(qint32 idAlba) const {
        const QByteArray relace = service.logIn("demo", "demo");
        return photoFilesShownBy(
                   service.client()
                       .get("/" + relace + "/photos.php?aid=" + QByteArray::number(idAlba))
                       .body)
            .size();
    }

    // Requests whose path holds this text.
    int pozadavku(const QString& cast) const {
        int n = 0;
        for (const QString& cesta : zaznam().pozadavky)
            n += cesta.contains(cast) ? 1 : 0;
        return n;
    }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // Space and Enter on the done step press its first button; the batch
    // goes to the service once. On the way: Tab and Enter to the describe
    // step, Escape in the open album list closes only the list, Enter in the
    // keywords presses "Dokončit".
    void aBatchSentWithTheKeyboardReachesTheServiceOnce() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekTlacitkoPridat);
        u.pridej({"a.png", "b.png", "c.png"});
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekSeznam);

        QVERIFY(u.stiskni(XK_Tab)); // to "Pokračovat >"
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekTlacitkoNext);
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekAlbum);
        const std::optional<qint32> album = u.okno().vybraneIdAlba();
        QVERIFY(album);

        QVERIFY(u.stiskni(XK_Down, XK_Alt_L)); // the album list opens
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(u.stiskni(XK_Escape));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        QCOMPARE(u.okno().vybraneIdAlba(), album);

        QVERIFY(u.stiskni(XK_Tab)); // "Založit nové album"
        u.snimek(QStringLiteral("popis-fokus-zalozit"));
        QVERIFY(u.stiskni(XK_Tab)); // the keywords
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekTagy);
        u.snimek(QStringLiteral("popis-fokus-tagy"));
        QVERIFY(u.stiskni(XK_Return)); // the whole run happens inside this key
        QTRY_VERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).HotovoTlacitkoProhlednout);

        QVERIFY(u.stiskni(XK_space));
        QVERIFY(u.stiskni(XK_Return));
        QTRY_COMPARE(u.seams.browser.opened.size(), 2);
        for (const QString& adresa : u.seams.browser.opened)
            QVERIFY2(adresa.endsWith("/photos.php?aid=" + QString::number(*album)),
                     qPrintable(adresa));
        QVERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QCOMPARE(u.fotekVAlbu(*album), 3);
        QCOMPARE(u.pozadavku(QStringLiteral("/cgi-bin/upload.cgi")), 3);
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
    }

    // "Pokračovat >" pressed through the screen reader while the photo list
    // has the focus: on the describe step, End and Delete remove nothing.
    void deleteOnTheDescribeStepRemovesNoPhoto() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.pridej({"a.png", "b.png", "c.png", "d.png"});
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).VyberFotekSeznam);

        stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNext);
        QTRY_VERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        QVERIFY(u.stiskni(XK_End));
        QVERIFY(u.stiskni(XK_Delete));
        QCOMPARE(u.okno().pocetFotek(), 4);

        // Alt with an underlined letter: the category box, then back to the album.
        QVERIFY(u.stiskni(XK_k, XK_Alt_L));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekKategorie);
        QVERIFY(u.stiskni(XK_a, XK_Alt_L));
        QCOMPARE(QApplication::focusWidget(), ui(u.okno()).PopsaniFotekAlbum);

        const std::optional<qint32> album = u.okno().vybraneIdAlba();
        QVERIFY(album);
        QVERIFY(u.stiskni(XK_Return)); // Enter anywhere on the step: "Dokončit"
        QTRY_VERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QCOMPARE(u.fotekVAlbu(*album), 4);
    }

    // Enter pressed twice on the describe step (a double press, or a key held
    // a moment too long): the first presses "Dokončit", the second comes
    // while the run is under way and does nothing. All four photos go, once each.
    void enterTwiceOnTheDescribeStepSendsEveryPhotoOnce_data() {
        QTest::addColumn<bool>("drzena");
        QTest::newRow("pressed twice") << false;
        QTest::newRow("held down") << true;
    }
    void enterTwiceOnTheDescribeStepSendsEveryPhotoOnce() {
        QFETCH(bool, drzena);
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.pridej({"a.png", "b.png", "c.png", "d.png"});
        stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNext);
        QTRY_VERIFY(ui(u.okno()).KrokPopsaniFotek->isVisible());
        const std::optional<qint32> album = u.okno().vybraneIdAlba();
        QVERIFY(album);

        if (drzena) {
            // Held past the keyboard's repeat delay while the run goes on (a
            // slow link: each wait of the run takes a while), released later.
            u.seams.pump.onCall = [&](int) {
                if (ui(u.okno()).KrokUploadFotek->isVisible())
                    QThread::msleep(15);
            };
            std::thread ruka([] {
                XVstup x;
                x.drz(XK_Return, 1500);
            });
            QTRY_VERIFY_WITH_TIMEOUT(!ui(u.okno()).KrokPopsaniFotek->isVisible(), 10000);
            ruka.join();
        } else {
            u.x.klavesa(XK_Return);
            u.x.klavesa(XK_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ui(u.okno()).KrokUploadFotek->isVisible() &&
                                     !ui(u.okno()).KrokPopsaniFotek->isVisible(),
                                 30000);
        u.seams.pump.onCall = nullptr;
        QTest::qWait(300); // what the key still does, it does by now
        QVERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
        QCOMPARE(u.pozadavku(QStringLiteral("/cgi-bin/upload.cgi")), 4);
        QCOMPARE(u.fotekVAlbu(*album), 4);
        // The key that started the run presses nothing on the done step either.
        QVERIFY(u.seams.browser.opened.isEmpty());
    }

    // Nothing that reaches "Dokončit" while a run is under way (here the
    // screen reader's press) starts the batch again.
    void dokoncitDuringARunStartsNothing() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.triFotkyKPopisu();
        const std::optional<qint32> album = u.okno().vybraneIdAlba();

        int stisknuto = 0;
        u.seams.pump.onCall = [&](int) {
            if (stisknuto < 2 && ui(u.okno()).KrokUploadFotek->isVisible() &&
                ui(u.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3")) {
                ++stisknuto;
                stiskniPristupne(ui(u.okno()).PopsaniFotekTlacitkoNext);
            }
        };
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokHotovo->isVisible());
        u.seams.pump.onCall = nullptr;
        QTest::qWait(300); // a press of the screen reader lands a moment later

        QCOMPARE(stisknuto, 2);
        QVERIFY(ui(u.okno()).KrokHotovo->isVisible());
        QCOMPARE(u.pozadavku(QStringLiteral("/cgi-bin/upload.cgi")), 3);
        QCOMPARE(u.fotekVAlbu(*album), 3);
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
    }

    // Escape while photo 2 is on its way: that request finishes, nothing
    // follows it, and the photos from 2 on stay for another try.
    void escapeStopsTheRunAfterTheRequestUnderWay() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.triFotkyKPopisu();
        const std::optional<qint32> album = u.okno().vybraneIdAlba();

        bool stisknuto = false;
        QWidget* fokusBehem = nullptr;
        u.seams.pump.onCall = [&](int) {
            if (!stisknuto &&
                ui(u.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3") &&
                u.okno().klienti().HTTPupload->isBusy()) {
                stisknuto = true;
                fokusBehem = QApplication::focusWidget();
                QVERIFY(u.stiskni(XK_Escape));
            }
        };
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokVyberFotek->isVisible());
        u.seams.pump.onCall = nullptr;

        QVERIFY(stisknuto);
        QCOMPARE(fokusBehem, &u.okno()); // "Zrušit" takes no focus: Escape is the key
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
        QCOMPARE(u.seznam(), (QStringList{"b.png", "c.png"}));
        QCOMPARE(u.fotekVAlbu(*album), 1);
        QCOMPARE(u.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // Escape while the run checks the session before photo 2: the run stops
    // there, without asking for the data-limit figures.
    void escapeDuringTheSessionCheckStopsBeforeTheLimit() {
        UKlavesnice u;
        QVERIFY2(u.priprav(), qPrintable(u.service.errorText()));
        u.triFotkyKPopisu();

        qsizetype poStisku = -1;
        bool stisknuto = false; // once: "Zrušit" itself lets events run
        u.seams.pump.onCall = [&](int) {
            if (!stisknuto &&
                ui(u.okno()).UploadFotekPopisek->text() ==
                    QStringLiteral("Odesílám fotku : 2 z 3") &&
                u.okno().klienti().HTTPtest->isBusy()) {
                stisknuto = true;
                QVERIFY(u.stiskni(XK_Escape));
                poStisku = u.zaznam().pozadavky.size();
            }
        };
        QVERIFY(u.stiskni(XK_Return));
        QTRY_VERIFY(ui(u.okno()).KrokVyberFotek->isVisible());
        u.seams.pump.onCall = nullptr;

        QVERIFY(poStisku > 0);
        QCOMPARE(u.zaznam().pozadavky.size(), poStisku); // the check was the last request
        QVERIFY(u.zaznam().pozadavky.last().endsWith(QStringLiteral("/export/init.php")));
        QCOMPARE(u.seznam(), (QStringList{"b.png", "c.png"}));
        QVERIFY(u.seams.messages.shown.isEmpty());
    }

    // A double click on the logo: the second click comes while the first one
    // refreshes the session. The user stays logged in, with the same
    // session, and the page opens once.
    void aDoubleClickOnTheLogoKeepsTheSession() {
        UKlavesnice u;
        QVERIFY2(u.priprav(false), qPrintable(u.service.errorText()));
        const QString relace = u.okno().stav().Sessid;
        const int dialogu = u.seams.dialogs.calls;

        bool druhy = false;
        u.seams.pump.onCall = [&](int) {
            if (!druhy && u.okno().klienti().HTTPtest->isBusy()) {
                druhy = true;
                QVERIFY(u.klikni(ui(u.okno()).Hlavicka1));
            }
        };
        QVERIFY(u.klikni(ui(u.okno()).Hlavicka1));
        QTRY_COMPARE(u.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        u.seams.pump.onCall = nullptr;

        QVERIFY(druhy);
        QCOMPARE(u.okno().stav().Sessid, relace);
        QCOMPARE(u.seams.dialogs.calls, dialogu); // no login dialog came up
        QVERIFY(ui(u.okno()).InfoPrihlaseniAnoHodnota->isVisible());
        QCOMPARE(u.seams.browser.opened,
                 QStringList{QStringLiteral("http://127.0.0.1:%1/%2/unewest.php")
                                 .arg(u.service.port())
                                 .arg(relace)});
        QCOMPARE(u.pozadavku(QStringLiteral("/login/index.php")), 1); // the start-up's only
    }
};

int main(int argc, char** argv) {
    VlastniXvfb xvfb;
    if (!xvfb.spust()) {
        std::fprintf(stderr, "Xvfb did not start (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.displej());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication aplikace(argc, argv);
    nastavVzhled(aplikace);
    KeyboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyboard.moc"
