#pragma once

// The program's windows on an X server of the test's own (Xvfb), keys and
// clicks sent through the X server (XTest) as a keyboard and a mouse send
// them, what a screen reader does, the real libcurl client and the local
// service started as a process. Message boxes and the open-file dialog stay
// scripted. Shared by the tests that need real input events.
#include "app/hlavni.h"
#include "platform/http/curl_http_client.h"
#include "tests/app/x_vstup.h"
#include "tests/support/main_window_access.h"
#include "tests/support/window_controls.h"
#include "tests/support/window_on_service.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <X11/keysym.h>

namespace keyboard_fixture {

using testing_support::ui;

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
inline void stiskniPristupne(QObject* objekt) {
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

// Runs the test on an X server of its own; the program's look as the program sets it.
int runUnderXvfb(QObject& test, int argc, char** argv);

} // namespace keyboard_fixture
