#pragma once

#include "upload/upload_window.h"

class THlavniForm;

// The main window as the upload run sees it: the run reads the photo list and
// the describe step's choices through it and shows its progress on the upload
// step's controls. The session it reaches directly.
class MainWindowUploadView final : public UploadWindow {
public:
    explicit MainWindowUploadView(THlavniForm& okno) : okno_(okno) {}

    int photoCount() const override;
    FotkaZaznam photoRecord(int index) const override;
    void OdeberFotku(int index) override;
    void removeSentPhotos(int pocet) override;

    int albumCount() const override;
    std::optional<qint32> chosenAlbumId() const override;
    qint32 chosenCategoryId() const override;
    QString keywords() const override;

    void ZobrazKrok(Krok krok) override;
    void showCaption(const QString& text) override;
    void showPreview(const QImage& nahled) override;
    double previewPixelRatio() const override;
    void showProgress(int jedna, int celkem, int maximumCelkem) override;
    void showStopping(bool zobrazit) override;

    void uploadDoneAsked(int index, qint64 znacka) override;
    void uploadDoneRefused(int index) override;
    void photoConfirmed(int index, const upload_requests::PhotoDescription& popis,
                        const QByteArray& otisk) override;
    void photoDescribed(int index) override;

private:
    THlavniForm& okno_;
};
