#pragma once

#include "upload/upload_window.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

namespace testing_support {

// The main window as the upload run sees it: a photo list and the describe
// step's choices that the test sets, and what the run showed. Each step goes
// to `udalosti` too: "krok N", "popisek <text>", "odebrana N",
// "potvrzena N <id>", "popsana N". Given a list, it records there, so that a
// test can read one order of what several fakes were told.
class FakeUploadWindow final : public UploadWindow {
    QStringList own_; // the log when the test gives none

public:
    FakeUploadWindow() : udalosti(own_) {}
    explicit FakeUploadWindow(QStringList& log) : udalosti(log) {}
    FakeUploadWindow(const FakeUploadWindow&) = delete;
    FakeUploadWindow& operator=(const FakeUploadWindow&) = delete;

    int pocetFotek() const override { return fotky.size(); }
    FotkaZaznam zaznamFotky(int index) const override { return fotky.value(index); }
    void OdeberFotku(int index) override;
    int pocetAlb() const override { return alba; }
    std::optional<qint32> vybraneIdAlba() const override { return idAlba; }
    qint32 vybraneIdKategorie() const override { return idKategorie; }
    QString klicovaSlova() const override { return tagy; }
    void ZobrazKrok(Krok novy) override;
    void zobrazPopisek(const QString& text) override;
    void zobrazNahled(const QImage& obraz) override;
    void zobrazPrubeh(int j, int c, int m) override;
    void zobrazPreruseni(bool zobrazit) override { preruseni = zobrazit; }
    void fotkaPotvrzena(int index, const upload_requests::PhotoDescription& popis) override;
    void fotkaPopsana(int index) override;

    // The photo list and the describe step's choices.
    QList<FotkaZaznam> fotky;
    int alba = 1;
    std::optional<qint32> idAlba = 4711;
    qint32 idKategorie = 0;
    QString tagy;

    // What the run showed.
    QStringList& udalosti;
    Krok krok = Krok::VyberFotek;
    QList<upload_requests::PhotoDescription> potvrzene;
    // Runs at each confirmation, before the run goes on.
    std::function<void()> priPotvrzeni;
    // Whether previews are kept (a long run of large photos need not).
    bool schovavatNahledy = true;
    QList<QImage> nahledy;
    QStringList popisky;
    int jedna = 0, celkem = 0, maximum = 0;
    int nejvyssiJedna = 0;
    bool preruseni = false;
};

} // namespace testing_support
