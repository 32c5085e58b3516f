#pragma once

#include "core/main_window_environment.h"
#include "core/run_state.h"
#include "platform/http/http_client.h"
#include "platform/image/image.h"
#include "platform/ui/seams.h"
#include "service/session_access.h"
#include "upload/casova_znacka.h"
#include "upload/run_observer.h"
#include "upload/upload_progress.h"
#include "upload/upload_window.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct FotkaZaznam;
namespace photos {
class UploadPreparation;
}
struct TransferPolicy;
struct TransferResult;

// The main window's three clients of the upload.
struct UploadClients {
    platform::HttpClient& HTTPupload;
    platform::HttpClient& HTTPuploaddone;
    platform::HttpClient& HTTPuploadpopis;
};

// The upload run: every photo of the list, one at a time, loaded, shown,
// shrunk to fit 800 x 800, turned, encoded in its own format, and sent in three
// requests after the session and the data limit have been checked. A failure
// or the stop button ends the run after the current photo; the photos the
// service has confirmed then leave the list and the choose step shows again.
// A complete run ends on the done step.
//
// The photos are prepared (loaded, shrunk, turned, encoded) on a worker thread
// (photos::UploadPreparation) while the photos before them travel, so a run on a
// slow link takes about as long as the slower of the two sides, not their
// sum. Everything else, and all that touches the window or the HTTP clients,
// happens here in the order a run one photo after another would take: what
// the user sees of a photo and what is sent for it are the same, and a photo
// that cannot be read stops the run only when its turn comes.
//
// The run keeps its state in the window's RunState (UploadZrusen, PocetFotek)
// and lets pending events run at fixed points and while it waits for a photo
// to be ready, so "Zrušit" works throughout.
class UploadRun {
public:
    UploadRun(UploadWindow& okno, SessionAccess& relace, MainWindowEnvironment& prostredi,
              RunState& stav, platform::Seams seams, UploadClients klienti);
    ~UploadRun();
    UploadRun(const UploadRun&) = delete;
    UploadRun& operator=(const UploadRun&) = delete;

    // "Dokončit" on a ready window: the checks, then the run to its end.
    // Does nothing while a run is under way.
    void Dokoncit();
    bool bezi() const { return bezi_; }
    // One photo of the list (0-based); an index off the list does nothing.
    void NahrajFotky(int index);
    // Adds n to both progress bars.
    void PosunPrubeh(int n);
    // Bytes of the upload body sent so far: the photo's bar shows 100 + the
    // percentage sent.
    void HTTPuploadWork(qint64 odeslano);
    // "Zrušit": the request under way finishes, the rest of the photo is skipped.
    void Zrusit();

    const UploadProgress& prubeh() const { return prubeh_; }

    // Encodes a photo for sending in the format its extension names; tests
    // put a failing one here. Runs on the preparing thread.
    std::function<QByteArray(const platform::Image&, const QString&)> kodovani;
    // How many photos preparation may run ahead of the one being sent. Each
    // photo ahead holds only its encoded bytes and preview; the one being
    // decoded holds the whole picture. 0: each photo is prepared only when its
    // turn comes, one thing after another (for measuring what the overlap gains).
    int naskok = 2;
    // Told of the run's start, progress, photos sent and end; none: nobody.
    RunObserver* pozorovatel = nullptr;

private:
    bool limitDovolujeZacit();
    void vysvetliChybejiciLimit(QString& chyba);
    // Preparation of the list's photos from `od` to `az` (exclusive) starts.
    void spustPripravu(int od, int az);
    // Whether the preparation under way holds the photo at list index `index`.
    bool pripravaObsahuje(int index, const FotkaZaznam& zaznam) const;
    // The encoded bytes; `otisk`: the content hash of the file as read.
    QByteArray pripravFotku(int index, QByteArray& otisk, QString& chyba);
    void overSeanciALimit(QString& chyba);
    // priponaUploadu: the extension the photo is sent under.
    void posliFotku(int index, const FotkaZaznam& zaznam, const QString& priponaUploadu,
                    QByteArray dataFotky, const QByteArray& otisk, QString& chyba);
    TransferResult odesli(platform::HttpClient& klient, const platform::HttpRequest& pozadavek,
                          const TransferPolicy& pravidlo);
    bool konciProgram() const;
    void zeptejSeNaLimit();
    void zobrazChybu(const QString& text);
    void ukazPrubeh();
    void pumpuj();

    UploadWindow& okno_;
    SessionAccess& relace_;
    MainWindowEnvironment& prostredi_;
    RunState& stav_;
    platform::Seams seams_;
    UploadClients klienti_;
    UploadProgress prubeh_;
    StampSequence znacky_;
    qint64 velikostTela_ = 0;
    // The service holds the current photo under its identifier: if the run
    // stops now, the photo must leave the list so it is not sent again.
    bool fotkaPotvrzena_ = false;
    bool bezi_ = false;
    // "Zrušit" stopped the run under way, no failure.
    bool zrusenoUzivatelem_ = false;
    // The photos being prepared, and the list index of the first of them. A
    // stopped preparation stays here until the next one (or the run's end);
    // neither waits for the worker's step under way.
    std::unique_ptr<photos::UploadPreparation> priprava_;
    int pripravaOd_ = 0;
};
