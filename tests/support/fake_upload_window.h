#pragma once

#include "upload/upload_window.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

namespace testing_support {

// The main window as the upload run sees it: a photo list and the describe
// step's choices that the test sets, and what the run showed. Each step goes
// to `udalosti` too: "krok N", "popisek <text>", "odebrana N", "dotazana N
// <stamp>", "neni N" (nothing held after all), "potvrzena N <id>", "popsana N". Given a list, it
// records there, so that a test can read one order of what several fakes were told.
class FakeUploadWindow final : public UploadWindow {
    QStringList own_; // the log when the test gives none

public:
    FakeUploadWindow() : udalosti(own_) {}
    explicit FakeUploadWindow(QStringList& log) : udalosti(log) {}
    FakeUploadWindow(const FakeUploadWindow&) = delete;
    FakeUploadWindow& operator=(const FakeUploadWindow&) = delete;

    int photoCount() const override { return fotky.size(); }
    FotkaZaznam photoRecord(int index) const override { return fotky.value(index); }
    void OdeberFotku(int index) override;
    int albumCount() const override { return alba; }
    std::optional<qint32> chosenAlbumId() const override { return idAlba; }
    qint32 chosenCategoryId() const override { return idKategorie; }
    QString keywords() const override { return tagy; }
    void ZobrazKrok(Krok novy) override;
    void showCaption(const QString& text) override;
    void showPreview(const QImage& obraz) override;
    void showProgress(int j, int c, int m) override;
    void showStopping(bool zobrazit) override { preruseni = zobrazit; }
    void uploadDoneAsked(int index, qint64 znacka) override;
    void uploadDoneRefused(int index) override;
    void photoConfirmed(int index, const upload_requests::PhotoDescription& popis,
                        const QByteArray& otisk) override;
    void photoDescribed(int index) override;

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
    QList<QByteArray> otiskyPotvrzenych;
    // Run at each upload-done request about to go out and at each
    // confirmation, before the run goes on.
    std::function<void()> priDotazu;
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
