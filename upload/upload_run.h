#pragma once

#include "core/main_window_environment.h"
#include "core/run_state.h"
#include "platform/http/http_client.h"
#include "platform/image/image.h"
#include "platform/ui/seams.h"
#include "upload/casova_znacka.h"
#include "upload/upload_progress.h"
#include "upload/upload_window.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct FotkaZaznam;
struct TransferPolicy;
struct TransferResult;

// The main window's three clients of the upload.
struct UploadKlienti {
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
// The run keeps its state in the window's RunState (UploadZrusen, PocetFotek)
// and lets pending events run at fixed points, so "Zrušit" works throughout.
class UploadRun {
public:
    UploadRun(UploadWindow& okno, MainWindowEnvironment& prostredi, RunState& stav,
              platform::Seams seams, UploadKlienti klienti);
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

    const PrubehUploadu& prubeh() const { return prubeh_; }

    // Encodes a photo for sending in the format its extension names; tests
    // put a failing one here.
    std::function<QByteArray(const platform::Image&, const QString&)> kodovani;

private:
    bool limitDovolujeZacit();
    void vysvetliChybejiciLimit(QString& chyba);
    QByteArray pripravFotku(int index, const FotkaZaznam& zaznam, const QString& priponaUploadu,
                            QString& chyba);
    void overSeanciALimit(QString& chyba);
    // priponaUploadu: the extension the photo is sent under.
    void posliFotku(int index, const FotkaZaznam& zaznam, const QString& priponaUploadu,
                    QByteArray dataFotky, QString& chyba);
    TransferResult odesli(platform::HttpClient& klient, const platform::HttpRequest& pozadavek,
                          const TransferPolicy& pravidlo);
    bool konciProgram() const;
    void zeptejSeNaLimit();
    void zobrazChybu(const QString& text);
    void ukazPrubeh();
    void pumpuj();

    UploadWindow& okno_;
    MainWindowEnvironment& prostredi_;
    RunState& stav_;
    platform::Seams seams_;
    UploadKlienti klienti_;
    PrubehUploadu prubeh_;
    RadaZnacek znacky_;
    qint64 velikostTela_ = 0;
    // The service holds the current photo under its identifier: if the run
    // stops now, the photo must leave the list so it is not sent again.
    bool fotkaPotvrzena_ = false;
    bool bezi_ = false;
};
