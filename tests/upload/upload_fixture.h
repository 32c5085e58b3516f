#pragma once

#include "core/run_state.h"
#include "platform/http/curl_http_client.h"
#include "service/service_clients.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/test_http_server.h"
#include "upload/upload_run.h"

#include <QImage>
#include <QStringList>
#include <functional>

// The main window as the upload run sees it, recording what the run shows.
class FakeUploadWindow final : public UploadWindow, public MainWindowEnvironment {
public:
    explicit FakeUploadWindow(RunState& stav) : stav_(stav) {}

    // --- UploadWindow
    int pocetFotek() const override { return fotky.size(); }
    FotkaZaznam zaznamFotky(int index) const override { return fotky.value(index); }
    void OdeberFotku(int index) override;
    int pocetAlb() const override { return alba; }
    std::optional<qint32> vybraneIdAlba() const override { return idAlba; }
    qint32 vybraneIdKategorie() const override { return idKategorie; }
    QString klicovaSlova() const override { return tagy; }
    void ZobrazKrok(Krok novy) override;
    void zobrazPopisek(const QString& text) override;
    void zobrazNahled(const QImage& obraz) override { nahledy.append(obraz); }
    void zobrazPrubeh(int j, int c, int m) override;
    void zobrazPreruseni(bool zobrazit) override { preruseni = zobrazit; }
    bool PrihlasUzivatele() override;
    bool NactiDatovyLimit() override;
    bool selhaniOznameno() const override { return oznameno; }
    void OtevriOdkaz(int druh) override { odkazy.append(druh); }
    void fotkaPotvrzena(int index, const upload_requests::PopisFotky& popis) override;
    void fotkaPopsana(int index) override;

    // --- MainWindowEnvironment
    QString statusText() const override { return status; }
    void setStatusText(const QString& text) override;
    void saveStatusText() override { ulozeny = status; }
    void restoreStatusText() override { status = ulozeny; }
    void lockControls() override { busy = true; }
    void unlockControls() override { busy = false; }
    bool isReady() const override { return !busy; }
    bool isBusy() const override { return busy; }

    // The describe step's choices and the photo list.
    QList<FotkaZaznam> fotky;
    int alba = 1;
    std::optional<qint32> idAlba = 4711;
    qint32 idKategorie = 0;
    QString tagy;

    // The session: by default the login holds and each fetch gives a limit far
    // from reached. limity, when not empty, gives the figures of each fetch.
    std::function<bool()> prihlaseni = [] { return true; };
    QList<QPair<qint32, qint32>> limity;
    bool limitSeNacte = true;
    bool oznameno = false; // the failing call has shown its own message
    int prihlaseniVolano = 0;
    int limitVolano = 0;

    // What the run showed.
    Krok krok = Krok::VyberFotek;
    // "krok N", "popisek ...", "status ...", "odebrana N", "potvrzena N id",
    // "popsana N"
    QStringList udalosti;
    QList<upload_requests::PopisFotky> potvrzene;
    // Runs at each confirmation, before the run goes on.
    std::function<void()> priPotvrzeni;
    QList<QImage> nahledy;
    QStringList popisky;
    int jedna = 0, celkem = 0, maximum = 0;
    int nejvyssiJedna = 0;
    bool preruseni = false;
    QList<int> odkazy;
    QString status, ulozeny;
    bool busy = false;

private:
    RunState& stav_;
};

// The run over the scripted server: the window fake, the scripted seams, and
// the program's three upload clients (real libcurl, their own headers) all
// pointed at one server on 127.0.0.1.
struct UploadFixture {
    testing_support::TestHttpServer server;
    testing_support::ScriptedSeams seams;
    RunState stav;
    FakeUploadWindow okno{stav};
    platform::CurlHttpClientFactory factory;
    ServiceClients klienti;
    UploadRun run;

    UploadFixture();

    void odpovez(const QList<testing_support::ScriptedExchange>& odpovedi);
    // The server's requests so far as their first lines ("POST /sid/cgi-bin/...").
    QStringList radkyPozadavku() const;
    QStringList chyby() const { return seams.messages.texts(); }
};

// The photo part of a recorded upload request, or empty.
QByteArray fotkaZPozadavku(const QByteArray& pozadavek);
// The path of a recorded request's first line.
QByteArray cestaPozadavku(const QByteArray& pozadavek);

// The name of the quadrant colour at (x, y), or the colour's own name.
QString barvaRohu(const QImage& obraz, int x, int y);
