#pragma once

#include "photos/fotka_zaznam.h"
#include "upload/upload_requests.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <optional>

// The main window as the upload run sees it: the photo list, the choices of
// the describe step and the controls of the upload step. The session the run
// checks before each photo is SessionAccess. The main window implements it;
// tests fake it.
class UploadWindow {
public:
    enum class Krok { VyberFotek, UploadFotek, Hotovo };

    virtual ~UploadWindow() = default;

    // The photo list
    virtual int photoCount() const = 0;
    virtual FotkaZaznam photoRecord(int index) const = 0;
    virtual void OdeberFotku(int index) = 0;
    // The first `pocet` photos leave the list: those a stopped run sent. A
    // window does it at once, as one change of the list.
    virtual void removeSentPhotos(int pocet) {
        for (int k = 0; k < pocet; ++k)
            OdeberFotku(0);
    }

    // The describe step
    virtual int albumCount() const = 0;
    virtual std::optional<qint32> chosenAlbumId() const = 0; // nullopt: none selected
    virtual qint32 chosenCategoryId() const = 0;             // 0: none
    virtual QString keywords() const = 0;

    // The upload step
    virtual void ZobrazKrok(Krok krok) = 0;
    virtual void showCaption(const QString& text) = 0; // "Odesílám fotku : n z m"
    virtual void showPreview(const QImage& nahled) = 0;
    // The device pixel ratio the preview is shown at, so that it is made
    // from pixels of its own (100 x ratio a side).
    virtual double previewPixelRatio() const { return 1.0; }
    // Both bars: the photo's (0 ... 220) and the run's (0 ... maximumCelkem).
    virtual void showProgress(int jedna, int celkem, int maximumCelkem) = 0;
    virtual void showStopping(bool zobrazit) = 0; // "Probíhá přerušení nahrávání ..."

    // What the run does with the photo at `index` of the list, the moment it
    // does it. The window keeps its journal by them, so that a photo is never
    // sent twice without the user's yes.
    //
    // The upload-done request is about to go out under `znacka`: from here
    // until its answer is read, the service may hold the photo without the
    // run knowing its identifier ("maybe on the service"). The window has
    // recorded it on the disk when this returns.
    virtual void uploadDoneAsked(int index, qint64 znacka) {
        Q_UNUSED(index);
        Q_UNUSED(znacka);
    }
    // The first answer to it said the service holds nothing under the stamp:
    // the photo is not on the service after all.
    virtual void uploadDoneRefused(int index) { Q_UNUSED(index); }
    // The service confirmed it (the upload-done answer gave its identifier)
    // and `popis` is the description it is about to get; `otisk` is the
    // content hash of the file as the run read it for sending. The window has
    // recorded it on the disk when this returns.
    virtual void photoConfirmed(int index, const upload_requests::PhotoDescription& popis,
                                const QByteArray& otisk) {
        Q_UNUSED(index);
        Q_UNUSED(popis);
        Q_UNUSED(otisk);
    }
    // The service accepted that description.
    virtual void photoDescribed(int index) { Q_UNUSED(index); }
};
