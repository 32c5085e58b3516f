#pragma once

#include "service/session_access.h"
#include "upload/upload_window.h"

class THlavniForm;

// The main window as the upload run sees it: the run reads the photo list and
// the describe step's choices through it and shows its progress on the upload
// step's controls (UploadWindow); it checks the window's session and opens the
// data-limit page through it (SessionAccess).
class MainWindowUploadView final : public UploadWindow, public SessionAccess {
public:
    explicit MainWindowUploadView(THlavniForm& okno) : okno_(okno) {}

    int pocetFotek() const override;
    FotkaZaznam zaznamFotky(int index) const override;
    void OdeberFotku(int index) override;

    int pocetAlb() const override;
    std::optional<qint32> vybraneIdAlba() const override;
    qint32 vybraneIdKategorie() const override;
    QString klicovaSlova() const override;

    void ZobrazKrok(Krok krok) override;
    void zobrazPopisek(const QString& text) override;
    void zobrazNahled(const QImage& nahled) override;
    void zobrazPrubeh(int jedna, int celkem, int maximumCelkem) override;
    void zobrazPreruseni(bool zobrazit) override;

    void fotkaPotvrzena(int index, const upload_requests::PhotoDescription& popis) override;
    void fotkaPopsana(int index) override;

    bool PrihlasUzivatele() override;
    bool NactiDatovyLimit() override;
    bool failureReported() const override;
    void OtevriOdkaz(int druh) override;

private:
    THlavniForm& okno_;
};
