#include "upload/upload_run.h"

#include "photos/photo_batch.h"
#include "photos/photo_encoder.h"
#include "photos/photo_extension.h"
#include "photos/upload_preparation.h"
#include "service/busy_frame.h"
#include "service/service_texts.h"
#include "service/transfer_rule.h"
#include "upload/upload_body.h"
#include "upload/upload_requests.h"
#include "upload/upload_texts.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// The pause after each photo sent: the service's pacing of the uploader.
constexpr int kPauzaPoFotceMs = 200;

} // namespace

UploadRun::UploadRun(UploadWindow& okno, SessionAccess& relace, MainWindowEnvironment& prostredi,
                     RunState& stav, platform::Seams seams, UploadClients klienti)
    : kodovani(photos::encodePhoto), okno_(okno), relace_(relace), prostredi_(prostredi),
      stav_(stav), seams_(seams), klienti_(klienti) {
    klienti_.HTTPupload.onProgress = [this](qint64 odeslano) { HTTPuploadWork(odeslano); };
}

UploadRun::~UploadRun() {
    klienti_.HTTPupload.onProgress = nullptr;
    priprava_.reset(); // never waits for a step under way; the worker ends on its own
}

// --- The run ------------------------------------------------------------------

void UploadRun::Dokoncit() {
    // The run lets events run; nothing that reaches "Dokončit" meanwhile may
    // start the batch again inside it.
    if (bezi_)
        return;
    const QScopedValueRollback behem(bezi_, true);
    if (okno_.albumCount() == 0) {
        zobrazChybu(upload_texts::kZadneAlbum);
        return;
    }
    // A list whose chosen album was renamed by the service has none selected;
    // the photos would go to album 0.
    if (!okno_.chosenAlbumId()) {
        zobrazChybu(upload_texts::kAlbumNevybrano);
        return;
    }
    if (!limitDovolujeZacit())
        return;

    okno_.showStopping(false);
    stav_.PocetFotek = okno_.photoCount();
    stav_.UploadZrusen = false;
    prubeh_.zacni(stav_.PocetFotek);
    zrusenoUzivatelem_ = false;
    bool kompletni = false;
    if (pozorovatel)
        pozorovatel->runStarted(stav_.PocetFotek);
    const auto konecBehu = qScopeGuard([this, &kompletni] {
        if (!pozorovatel)
            return;
        if (kompletni)
            pozorovatel->runEnded(RunObserver::End::Complete);
        else if (zrusenoUzivatelem_ || konciProgram())
            pozorovatel->runEnded(RunObserver::End::Cancelled);
        else
            pozorovatel->runEnded(RunObserver::End::Stopped);
    });
    ukazPrubeh();
    okno_.showCaption(upload_texts::kPripravuji);
    okno_.ZobrazKrok(UploadWindow::Krok::UploadFotek);
    pumpuj();

    // The photos of the run reuse each other's memory; when the run ends it
    // goes back to the system.
    const photos::PhotoBatch davka;
    spustPripravu(0, okno_.photoCount());
    // However the run ends, what was prepared ahead is dropped at once.
    const auto konecPripravy = qScopeGuard([this] { priprava_->zastav(); });
    for (int i = 0; i < okno_.photoCount(); ++i) {
        fotkaPotvrzena_ = false;
        if (konciProgram()) {
            stav_.UploadZrusen = true;
        } else if (stav_.DatovyLimitPreneseno < stav_.DatovyLimitCelkem) {
            NahrajFotky(i);
        } else {
            // The figures changed while the run let events run: stop here
            // rather than skip the rest and call the run complete.
            stav_.UploadZrusen = true;
            if (stav_.DatovyLimitCelkem != -1)
                zeptejSeNaLimit();
        }
        if (stav_.UploadZrusen) {
            okno_.removeSentPhotos(i + (fotkaPotvrzena_ ? 1 : 0));
            okno_.ZobrazKrok(UploadWindow::Krok::VyberFotek);
            return;
        }
    }
    seams_.clock.wait(kPauzaPoFotceMs);
    kompletni = true;
    okno_.ZobrazKrok(UploadWindow::Krok::Hotovo);
}

// The figures may already show the limit reached (the user refreshed them on
// the describe step) or be unknown (a new login whose fetch failed): then no
// photo could be sent, and the run must not end on the done step.
bool UploadRun::limitDovolujeZacit() {
    if (stav_.DatovyLimitPreneseno < stav_.DatovyLimitCelkem)
        return true;
    if (stav_.DatovyLimitCelkem == -1) {
        if (!relace_.NactiDatovyLimit() || stav_.DatovyLimitCelkem == -1) {
            QString chyba;
            vysvetliChybejiciLimit(chyba);
            if (!chyba.isEmpty())
                zobrazChybu(upload_texts::kNejprvePrihlasit);
            return false;
        }
        if (stav_.DatovyLimitPreneseno < stav_.DatovyLimitCelkem)
            return true;
    }
    zeptejSeNaLimit();
    return false;
}

// Unknown figures are no reached limit: the user hears why they are missing,
// once, and never the limit question. Without a session (the user cancelled
// the login) the reason is the login.
void UploadRun::vysvetliChybejiciLimit(QString& chyba) {
    if (relace_.failureReported())
        return;
    if (stav_.Sessid.isEmpty())
        chyba = upload_texts::kMusiteSePrihlasit;
    else
        zobrazChybu(kDataLimitUnreadable);
}

void UploadRun::spustPripravu(int od, int az) {
    QList<photos::UploadPreparation::Job> fotky;
    for (int i = od; i < az; ++i) {
        const FotkaZaznam zaznam = okno_.photoRecord(i);
        // Encoded as a type the request knows.
        fotky.append({zaznam.Soubor, zaznam.Otoceni,
                      photos::uploadExtension(photos::photoExtension(zaznam.Soubor))});
    }
    priprava_.reset(); // a stopped one may still be in its last step: it ends on its own
    priprava_ = std::make_unique<photos::UploadPreparation>(std::move(fotky), kodovani, naskok,
                                                            okno_.previewPixelRatio());
    pripravaOd_ = od;
}

bool UploadRun::pripravaObsahuje(int index, const FotkaZaznam& zaznam) const {
    if (!priprava_ || !priprava_->lzeVydat(index - pripravaOd_))
        return false;
    const photos::UploadPreparation::Job& zadani = priprava_->zadani(index - pripravaOd_);
    return zadani.cesta == zaznam.Soubor && zadani.otoceni == zaznam.Otoceni;
}

// --- One photo ----------------------------------------------------------------

void UploadRun::NahrajFotky(int index) {
    if (index < 0 || index >= okno_.photoCount())
        return;
    const FotkaZaznam zaznam = okno_.photoRecord(index);
    const QString pripona = photos::photoExtension(zaznam.Soubor);
    // Encoded and sent as a type the request knows; the photo's name loses
    // its own extension.
    const QString priponaUploadu = photos::uploadExtension(pripona);
    QString chyba;

    // A photo on its own, outside a run of the list, is prepared on its own.
    const bool samostatna = !pripravaObsahuje(index, zaznam);
    if (samostatna)
        spustPripravu(index, index + 1);
    const auto konecPripravy = qScopeGuard([this, samostatna] {
        if (samostatna)
            priprava_->zastav();
    });

    QByteArray otisk;
    QByteArray dataFotky = pripravFotku(index, otisk, chyba);
    if (!stav_.UploadZrusen)
        overSeanciALimit(chyba);
    if (!stav_.UploadZrusen)
        posliFotku(index, zaznam, priponaUploadu, std::move(dataFotky), otisk, chyba);

    if (!chyba.isEmpty())
        zobrazChybu(
            (fotkaPotvrzena_ ? upload_texts::kFotkaBezPopisu : upload_texts::kFotkuNelzeUlozit)
                .arg(chyba));
    if (!stav_.UploadZrusen) {
        PosunPrubeh(10);
        seams_.clock.wait(kPauzaPoFotceMs);
    }
}

// Load, preview, shrink, turn and encode: done on the preparing thread, shown
// here in the order of doing it. Waiting for a step lets events run, and a stop
// ends the wait at once.
QByteArray UploadRun::pripravFotku(int index, QByteArray& otisk, QString& chyba) {
    using Step = photos::UploadPreparation::Step;
    const qsizetype poradi = index - pripravaOd_;
    int posunuto = 0; // of the shrink's 1 % steps, shown on the bars
    std::shared_ptr<photos::UploadPreparation::Photo> fotka;
    const auto posunZmenseni = [this, &fotka, &posunuto] {
        const int hotovo = fotka ? fotka->procentaZmenseni.load() : 0;
        if (hotovo > posunuto) {
            PosunPrubeh(hotovo - posunuto);
            posunuto = hotovo;
        }
    };
    const auto cekej = [&](Step krok) {
        fotka = priprava_->pockej(poradi, krok, [this, &posunZmenseni] {
            posunZmenseni();
            pumpuj();
            if (konciProgram())
                stav_.UploadZrusen = true;
            return !stav_.UploadZrusen;
        });
        if (!fotka)
            stav_.UploadZrusen = true;
        return fotka != nullptr;
    };

    if (!cekej(Step::Loaded))
        return {};
    if (!fotka->nactena) {
        chyba = upload_texts::kFotkaNenalezena;
        stav_.UploadZrusen = true;
    }
    otisk = fotka->otisk;
    if (stav_.UploadZrusen)
        return {};

    okno_.showPreview(fotka->nahled);
    okno_.showCaption(upload_texts::kOdesilam.arg(index + 1).arg(stav_.PocetFotek));
    prubeh_.zacniFotku();
    ukazPrubeh();
    pumpuj();

    prostredi_.setStatusText(upload_texts::kZmensuji);
    pumpuj();
    if (cekej(Step::Shrunk)) {
        posunZmenseni();
        if (!fotka->zmensena)
            PosunPrubeh(100);
    }
    prostredi_.setStatusText(QString());

    if (stav_.UploadZrusen || !cekej(Step::Encoded))
        return {};
    QByteArray data = std::move(fotka->data);
    if (data.isEmpty()) {
        // Sending an empty part would only make the service refuse it.
        chyba = upload_texts::kFotkuNelzePrevest;
        stav_.UploadZrusen = true;
    }
    return data;
}

void UploadRun::overSeanciALimit(QString& chyba) {
    // The check, a new login and the figures are one piece of work: no other
    // user action runs in between ("Zrušit" still does).
    const BusyState zaneprazdneno(prostredi_);
    if (!relace_.PrihlasUzivatele()) {
        stav_.UploadZrusen = true;
        // A login that could not reach the service has said so; "you must
        // log in" would blame the user for it.
        if (!relace_.failureReported())
            chyba = upload_texts::kMusiteSePrihlasit;
        return;
    }
    // Stopped while the session was checked: the figures are not asked for,
    // and the user who stopped is asked nothing about the limit.
    if (stav_.UploadZrusen)
        return;
    if (!relace_.NactiDatovyLimit() || stav_.DatovyLimitCelkem == -1) {
        stav_.UploadZrusen = true;
        vysvetliChybejiciLimit(chyba);
        return;
    }
    if (stav_.UploadZrusen)
        return;
    if (stav_.DatovyLimitPreneseno >= stav_.DatovyLimitCelkem) {
        stav_.UploadZrusen = true;
        zeptejSeNaLimit();
    }
}

void UploadRun::posliFotku(int index, const FotkaZaznam& zaznam, const QString& priponaUploadu,
                           QByteArray dataFotky, const QByteArray& otisk, QString& chyba) {
    const std::optional<qint32> idAlba = okno_.chosenAlbumId();
    if (!idAlba) {
        chyba = upload_texts::kAlbumNevybrano;
        stav_.UploadZrusen = true;
        return;
    }
    const qint64 znacka = znacky_.dalsi(seams_.clock);
    const QByteArray hranice = HraniceUploadu(znacka);
    const QByteArray typ = typObsahuUploadu(hranice);
    const QByteArray telo =
        TeloUploadu({znacka, index, priponaUploadu, std::move(dataFotky), *idAlba});
    velikostTela_ = telo.size();
    klienti_.HTTPupload.setContentType(typ);

    const QString& sessid = stav_.Sessid;
    if (!odesli(klienti_.HTTPupload,
                platform::HttpRequest::postBytes(upload_requests::cestaUploadu(sessid, znacka),
                                                 telo, typ),
                upload_requests::upload())
             .succeeded) {
        stav_.UploadZrusen = true;
        chyba = upload_texts::kServerOdmitlFotku;
        return;
    }
    if (stav_.UploadZrusen)
        return;

    // Once this request leaves, the service may take the photo in and the
    // answer never arrive (a kill, a lost connection): the window records
    // that first, so the photo is not sent again without a question.
    okno_.uploadDoneAsked(index, znacka);
    const TransferResult hotovo =
        odesli(klienti_.HTTPuploaddone,
               platform::HttpRequest::get(upload_requests::cestaUploadDone(sessid, znacka)),
               upload_requests::uploadDone());
    if (!hotovo.succeeded) {
        stav_.UploadZrusen = true;
        chyba = upload_texts::kServerNezpracoval;
        return;
    }
    const qint32 idFotky = upload_requests::IdFotky(hotovo.body);
    if (idFotky == 0) {
        // Only the first answer says the service holds nothing: a repeat
        // after a lost answer gets 0 for an upload the first one finished.
        if (hotovo.attempts == 1)
            okno_.uploadDoneRefused(index);
        stav_.UploadZrusen = true;
        chyba = upload_texts::kNepodariloSeZpracovat;
        return;
    }
    fotkaPotvrzena_ = true;
    if (pozorovatel && bezi_)
        pozorovatel->photoSent(velikostTela_);
    const upload_requests::PhotoDescription popis{
        idFotky, upload_requests::nazevFotky(zaznam.Soubor), okno_.keywords(),
        okno_.chosenCategoryId(), *idAlba};
    okno_.photoConfirmed(index, popis, otisk);
    if (stav_.UploadZrusen)
        return;

    PosunPrubeh(10);
    if (!odesli(klienti_.HTTPuploadpopis,
                platform::HttpRequest::get(upload_requests::cestaPopisu(sessid, popis)),
                upload_requests::popis())
             .succeeded) {
        stav_.UploadZrusen = true;
        chyba = upload_texts::kServerOdmitlPopis;
        return;
    }
    okno_.photoDescribed(index);
}

TransferResult UploadRun::odesli(platform::HttpClient& klient,
                                 const platform::HttpRequest& pozadavek,
                                 const TransferPolicy& pravidlo) {
    BusyFrame ramec(prostredi_, seams_.pump);
    return transfer(klient, pozadavek, pravidlo, seams_.messages);
}

// --- Progress and stop --------------------------------------------------------------

void UploadRun::PosunPrubeh(int n) {
    prubeh_.posun(n);
    ukazPrubeh();
}

void UploadRun::HTTPuploadWork(qint64 odeslano) {
    if (stav_.UploadZrusen || velikostTela_ <= 0)
        return;
    const int cil = static_cast<int>(odeslano * 100 / velikostTela_) + 100;
    PosunPrubeh(cil - prubeh_.jedna());
    pumpuj();
}

void UploadRun::Zrusit() {
    if (bezi_ && !stav_.UploadZrusen)
        zrusenoUzivatelem_ = true;
    okno_.showStopping(true);
    stav_.UploadZrusen = true;
    pumpuj();
}

// --- Helpers ------------------------------------------------------------------------

// The window has closed and the program is ending: the run stops after the
// request under way (which the client breaks off) and shows nothing more.
bool UploadRun::konciProgram() const {
    return seams_.application.quitRequested();
}

void UploadRun::zeptejSeNaLimit() {
    if (konciProgram())
        return;
    const platform::Message otazka{upload_texts::kLimitPrekrocen, QStringLiteral("Upozornění"),
                                   platform::MessageIcon::Information,
                                   platform::MessageButtons::YesNo};
    if (seams_.messages.show(otazka) == platform::MessageAnswer::Yes)
        relace_.OtevriOdkaz(PageKind::BrowserUpload);
}

void UploadRun::zobrazChybu(const QString& text) {
    if (konciProgram())
        return;
    seams_.messages.show(
        {text, kErrorCaption, platform::MessageIcon::None, platform::MessageButtons::Ok});
}

void UploadRun::ukazPrubeh() {
    okno_.showProgress(prubeh_.jedna(), prubeh_.celkem(), prubeh_.maximumCelkem());
    if (pozorovatel && bezi_)
        pozorovatel->runProgressed(prubeh_.celkem(), prubeh_.maximumCelkem());
}

void UploadRun::pumpuj() {
    seams_.pump.processPendingEvents();
}
