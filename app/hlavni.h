#pragma once

#include "accounts/account_store.h"
#include "app/widgets/guarded_handler.h"
#include "app/widgets/thumbnail_pixmaps.h"
#include "core/application_title.h"
#include "core/main_window_environment.h"
#include "core/run_state.h"
#include "journal/journal.h"
#include "journal/journal_keeper.h"
#include "photos/fotka_zaznam.h"
#include "photos/list_preparation.h"
#include "platform/http/http_client.h"
#include "platform/secrets/secret_sealer.h"
#include "platform/store/settings_store.h"
#include "platform/ui/seams.h"
#include "service/service_clients.h"
#include "service/service_hosts.h"
#include "service/service_pages.h"
#include "service/session_window.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ClickLabel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class RunObserver;
class Session;
class TInstalaceForm;
class TNastaveniForm;
class TNoveAlbumForm;
class TPrihlaseniForm;
class UploadRun;
class UploadWindow;
namespace journal {
class SentHistory;
}
namespace upload_requests {
struct PhotoDescription;
}

inline const QString& kNazevAplikace = kApplicationTitle;

// What the main window is built with: the platform seams, the settings store,
// the maker of its HTTP clients and what seals remembered passwords (without
// one, a key that lives only for the run: for tools and tests that do not care).
struct MainWindowParts {
    platform::Seams seams;
    platform::SettingsStore& settings;
    platform::HttpClientFactory& http;
    platform::SecretSealer* sealer = nullptr;
    // Where the journal of the work under way lives; empty: the window keeps none.
    QString stateFolder = {};
};

// The main window: a frame (header, footer with the status line) around four
// wizard steps, of which one shows at a time. It owns the state of the run,
// the busy state (`pripravenost`) and the input gate that holds user input
// back while it is busy or a user action is at work (InputGate).
//
// Its implementation is split by concern: hlavni.cpp (construction, busy state,
// steps, start-up, closing), hlavni_ramec.cpp (header and footer),
// hlavni_rozlozeni.cpp (layout and minimum size), and one file per step
// (hlavni_vyber.cpp, hlavni_popis.cpp, hlavni_upload.cpp, hlavni_hotovo.cpp).
class THlavniForm : public QWidget, private MainWindowEnvironment, private SessionWindow {
    Q_OBJECT
public:
    explicit THlavniForm(MainWindowParts zavislosti, QWidget* parent = nullptr);
    ~THlavniForm() override;

    // Whether the window takes user actions: before its start-up has run,
    // busy (a request or a run lets events through), or ready. Only the
    // window changes it.
    enum class Pripravenost { PredStartem, Zaneprazdneno, Pripraveno };
    Q_ENUM(Pripravenost)
    Pripravenost pripravenost() const { return pripravenost_; }

    // What the run holds (session, nick, data limit), the service's clients
    // and the stored accounts, to be read; only the window and its session change them.
    const RunState& stav() const { return Stav; }
    const ServiceClients& klienti() const { return Klienti; }
    const AccountStore& ucty() const { return Ucty; }
    const QString& verzeProgramu() const { return VerzeProgramu; }
    // The thumbnails made so far, each as drawn at the window's device pixel
    // ratio now; items keep their index into them, so they only grow.
    QList<QPixmap> nahledy() const;

    // The narrow views the window gives out: the status line and busy state,
    // and what the login and data limit need of it.
    MainWindowEnvironment& prostredi() { return *this; }
    SessionWindow& oknoRelace() { return *this; }

    const platform::Seams& seams() const { return seams_; }

    // --- Operations ------------------------------------------------------
    void ZobrazKrok(QWidget* krok);
    void UzamkniOvladani();
    void OdemkniOvladani();
    bool jePripraven() const { return pripravenost_ == Pripravenost::Pripraveno; }
    // The step is the one showing (whether or not the window itself is on screen).
    bool krokZobrazen(const QWidget* krok) const { return !krok->isHidden(); }
    // Gives the upload step's texts to a screen reader (the progress bars' names).
    void ohlasStavBehu();

    // An error that escaped a handler: its text in a box with the program's
    // title, as every such error is shown; then work goes on.
    void ukazUnikleChybu(const QString& chyba);

    // Connects a user action to a handler of this window: a member function
    // of it or any callable. The handler runs only when the input gate lets
    // input to the sender through, and holds input while it runs (InputGate,
    // GatedHandler); it runs inside a catch: an escaping error is shown by
    // ukazUnikleChybu, and a busy state the handler entered from the ready
    // state is left, so the window does not stay locked.
    template <typename Signal, typename Obsluha>
    void pripoj(const typename QtPrivate::FunctionPointer<Signal>::Object* odesilatel,
                Signal signal, Obsluha obsluha) {
        pripojObsluhu(odesilatel, signal, this, sUvolnenim(std::move(obsluha)), ukazChybuOkna());
    }
    // A handler that runs in any state (a reaction to a change the window may
    // make itself, or "Zrušit"), caught the same way.
    template <typename Signal, typename Obsluha>
    void pripoj(const typename QtPrivate::FunctionPointer<Signal>::Object* odesilatel,
                Signal signal, InAnyState vzdy, Obsluha obsluha) {
        pripojObsluhu(odesilatel, signal, this, vzdy, sUvolnenim(std::move(obsluha)),
                      ukazChybuOkna());
    }
    // Runs the handler as a user action of the window, gated and caught the
    // same way, once the current event is done.
    template <typename Obsluha> void pozdeji(Obsluha obsluha) {
        QMetaObject::invokeMethod(
            this,
            [this, obsluha = sUvolnenim(std::move(obsluha))] {
                runAsUserAction(this, obsluha, ukazChybuOkna());
            },
            Qt::QueuedConnection);
    }
    // Whether user input to the window is held back now: it is busy, or a
    // user action is at work.
    bool inputHeld() const { return inputGate_->holds(this); }

    // Asks the service for the newest version before the window shows.
    void ZkontrolujVerzi();
    void FormActivate();
    void FormResize();
    // The smallest outer size (frame included); the window never gets smaller.
    QSize minimalniVnejsiVelikost() const;
    // Before the window is first shown: where the user left it, kept on the
    // screens there are now; the first time centred at its minimum size.
    void umistiPriOtevreni();
    bool FormCloseQuery();
    void FormDestroy();

    // --- Session, data limit, service pages (Session) ---------------------
    // A session for the chosen account.
    bool PrihlasUzivatele();
    bool NactiDatovyLimit();
    // The last of the two that failed has told the user why (Session::failureReported).
    bool selhaniRelaceOznameno() const;
    void OtevriOdkaz(PageKind druh);

    // --- Photo list ------------------------------------------------------
    void PridejFotku(const QString& cesta);
    void OdeberFotku(int index);
    // The first `pocet` photos at once: the list is laid out and written once.
    void odeberPrvniFotky(int pocet);
    void OtocFotku(int index, int smer);
    int pocetFotek() const;
    FotkaZaznam zaznamFotky(int index) const;

    // --- Journal of the work under way (hlavni_denik.cpp) -----------------
    // At the start, after the login: a journal an unclean end left is offered
    // back (or set aside with a message when it cannot be trusted).
    void ObnovSeznam();
    // The run's photo at `index`: its upload-done request goes out (maybe on
    // the service from now on), the service holds nothing under the stamp
    // after all, the service confirmed it, then its description.
    void fotkaMoznaNaSluzbe(int index, qint64 znacka);
    void fotkaNeniNaSluzbe(int index);
    // `otisk`: the content hash of the file as the run read it and sent it.
    void fotkaPotvrzena(int index, const upload_requests::PhotoDescription& popis,
                        const QByteArray& otisk);
    void fotkaPopsana(int index);
    // Sends the descriptions still due for the account logged in; false when
    // one could not reach the service (it stays due). One the service refuses
    // is named to the user and given up.
    bool posliDluznePopisy();
    // Marks the photos of the list sent before (to the album chosen; with
    // none chosen, anywhere) and those maybe on the service: a badge on the
    // thumbnail, a line in its tip.
    void oznacOdeslane();
    // Before "Dokončit": photos maybe on the service, then photos already
    // sent to the album chosen, are sent again or left out, as the user
    // answers once for each kind. False when none is left.
    bool rozhodniOdeslane();
    // What the journal holds now (tests look at it).
    const journal::Snapshot& stavDeniku() const { return denik_.state(); }
    // The journal's file while one is kept; tests stop the program while it writes.
    journal::Journal* denik() const { return denik_.file(); }

    // --- Albums and categories -------------------------------------------
    void NactiAlba();
    void NactiKategorie();
    void VycistiAlba();
    void VycistiKategorie();
    // The selected album's IdAlba; nothing when no album is selected.
    std::optional<qint32> vybraneIdAlba() const;
    // The selected category's IdKategorie; 0 (no category) when none is selected.
    qint32 vybraneIdKategorie() const;

    // Files dropped on the window or handed over by the desktop ("open with").
    void PrijmiPretazeneSoubory(const QStringList& cesty);
    // The tip of the list's photo at `index`: its file, size and when it was sent before.
    QString VyberFotekSeznamInfoTip(int index) const;

    // --- Upload run -------------------------------------------------------
    void NahrajFotky(int index);
    void PosunPrubeh(int n);

    // --- The window on the desktop (hlavni_plocha.cpp) ----------------------
    // Who follows the upload runs from outside the window; none: nobody.
    void setRunObserver(RunObserver* pozorovatel);
    // The name of the album selected in the describe step; empty when none is.
    QString chosenAlbumName() const;
    // The status line says what the window does; beside it stand notes of
    // what goes on around it (a run's time left, photos waiting to be added),
    // each until it is taken away with an empty text.
    enum class StatusNote { Run, WaitingPhotos };
    void setStatusNote(StatusNote poznamka, const QString& text);
    // Photos may be added as a drop adds them now: the window is ready, no
    // user action is at work, the choose step shows, and no dialog or box of
    // the program is open.
    bool canTakePhotos() const;
    // The page of the album's photos (link kind 3) for an album that need not
    // be the one selected now, such as that of a run that has ended; with
    // obnovit, after the session check a link of the window makes.
    void openAlbumPage(qint32 idAlba, bool obnovit);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Seams seams_;
    platform::SettingsStore& nastaveni_;

    friend class MainWindowUploadView;
    friend struct MainWindowTestAccess; // tests only: tests/support/main_window_access.h

    // --- State -----------------------------------------------------------
    // Created first: it holds input from construction until the start-up has run.
    std::unique_ptr<InputGate> inputGate_;
    Pripravenost pripravenost_ = Pripravenost::PredStartem;
    void setReadiness(Pripravenost readiness);
    // What goes through while input is held: the upload step's "Zrušit" and Escape.
    bool passesWhileHeld(const QWidget& target, const QEvent& event) const;
    RunState Stav;
    QString VerzeProgramu;
    ServiceHosts Servery;   // the service's hosts for this run
    ServiceClients Klienti; // HTTPlogin ... HTTPuploadpopis, one per kind of request
    std::unique_ptr<platform::SecretSealer> tajemstviBehu_; // when none was given
    AccountStore Ucty;                                      // the accounts in the settings store

    // --- User-action handlers -------------------------------------------
    void VyberFotekTlacitkoPridatClick();
    void VyberFotekTlacitkoOdebratClick();
    void VyberFotekSeznamKeyDown(int klavesa);
    void VyberFotekSeznamSelectItem(bool vybrana);
    void VyberFotekTlacitkoOtocitClick(QPushButton* odesilatel);
    void VyberFotekTlacitkoNextClick();
    void PopsaniFotekTlacitkoBackClick();

    // --- Upload run and done step: handlers ------------------------------
    void PopsaniFotekTlacitkoNextClick();
    void UploadFotekTlacitkoZrusitClick();
    void HotovoTlacitkoProhlednoutClick();
    void HotovoTlacitkoPoslatOdkazClick();
    void HotovoTextyLink1Click();
    void HotovoTlacitkoZnovuClick();
    void PopsaniFotekAlbumLinkClick();
    void PopsaniFotekKategorieLinkClick();
    void PopsaniFotekAlbumPridatClick();
    // Redirect handler of HTTPnovealbum: notes the completion, follows nothing.
    bool HTTPnovealbumRedirect(const QByteArray& adresa);
    void Hlavicka1Click();
    void LinkDatovyLimitClick();
    void InfoDatovyLimitClick();
    void VyberFotekTlacitkoNastaveniClick();

    // --- MainWindowEnvironment ------------------------------------------
    QString statusText() const override;
    void setStatusText(const QString& text) override;
    void saveStatusText() override;
    void restoreStatusText() override;
    void lockControls() override { UzamkniOvladani(); }
    void unlockControls() override { OdemkniOvladani(); }
    bool isReady() const override { return jePripraven(); }
    bool isBusy() const override { return pripravenost_ == Pripravenost::Zaneprazdneno; }

    // --- SessionWindow ---------------------------------------------------
    std::optional<LoginAnswer> askForLogin(const QString& nick, bool nickFixed) override;
    void showLoggedOut() override;
    void showLoggedIn(const QString& nick, const QString& publicPage) override;
    void showDataLimitFigures(const QString& caption, bool limitReached) override;
    void showDataLimitReloadLink(const QString& text) override;
    void hideDataLimit() override;
    std::optional<qint32> chosenAlbumId() const override { return vybraneIdAlba(); }

    // --- Header ----------------------------------------------------------
    QWidget* Hlavicka = nullptr;
    ClickLabel* Hlavicka1 = nullptr;
    QLabel* Hlavicka2 = nullptr;
    QLabel* Hlavicka3 = nullptr;
    QLabel* Hlavicka4 = nullptr;
    QLabel* InfoPrihlaseniNe = nullptr;
    QLabel* InfoPrihlaseniAnoTitulek = nullptr;
    QLabel* InfoPrihlaseniAnoHodnota = nullptr;

    // --- Footer ----------------------------------------------------------
    QWidget* Paticka = nullptr;
    QLabel* Paticka1 = nullptr;
    ClickLabel* InfoDatovyLimit = nullptr;
    ClickLabel* LinkDatovyLimit = nullptr;
    QLabel* Info = nullptr;
    bool limitJeOdkaz_ = false; // InfoDatovyLimit is the reload link, not the figures

    // --- Steps -----------------------------------------------------------
    QWidget* KrokVyberFotek = nullptr;
    QWidget* KrokPopsaniFotek = nullptr;
    QWidget* KrokUploadFotek = nullptr;
    QWidget* KrokHotovo = nullptr;

    // Choose photos
    QWidget* VyberFotekTlacitkaHorni = nullptr;
    QPushButton* VyberFotekTlacitkoPridat = nullptr;
    QPushButton* VyberFotekTlacitkoOdebrat = nullptr;
    QPushButton* VyberFotekTlacitkoVlevo = nullptr;
    QPushButton* VyberFotekTlacitkoVpravo = nullptr;
    QPushButton* VyberFotekTlacitkoNastaveni = nullptr;
    QWidget* VyberFotekTlacitkaSpodni = nullptr;
    QPushButton* VyberFotekTlacitkoNext = nullptr;
    QListWidget* VyberFotekSeznam = nullptr;
    // Only grows: items keep their index into it. Each thumbnail is made for
    // every screen's device pixel ratio (pomeryNahledu).
    QList<ThumbnailPixmaps> VyberFotekNahledy;
    QFrame* VyberFotekSeznamInfo = nullptr;
    QLabel* VyberFotekSeznamInfo1 = nullptr;
    QLabel* VyberFotekSeznamInfo2 = nullptr;

    // Describe
    QLabel* PopsaniFotekAlbumPopisek = nullptr;
    QComboBox* PopsaniFotekAlbum = nullptr;
    QPushButton* PopsaniFotekAlbumPridat = nullptr;
    ClickLabel* PopsaniFotekAlbumLink = nullptr;
    QLabel* PopsaniFotekTagyPopisek1 = nullptr;
    QLabel* PopsaniFotekTagyPopisek2 = nullptr;
    QLineEdit* PopsaniFotekTagy = nullptr;
    QLabel* PopsaniFotekKategoriePopisek = nullptr;
    QComboBox* PopsaniFotekKategorie = nullptr;
    ClickLabel* PopsaniFotekKategorieLink = nullptr;
    QPushButton* PopsaniFotekTlacitkoBack = nullptr;
    QPushButton* PopsaniFotekTlacitkoNext = nullptr;

    // Upload
    QFrame* UploadFotekNahledRamecek = nullptr;
    QLabel* UploadFotekNahled = nullptr;
    QLabel* UploadFotekPopisek = nullptr;
    QProgressBar* UploadFotekPrubehJedna = nullptr;
    QProgressBar* UploadFotekPrubehCelkem = nullptr;
    QLabel* UploadFotekInfoZrusit = nullptr;
    QPushButton* UploadFotekTlacitkoZrusit = nullptr;

    // Done
    QFrame* HotovoTexty = nullptr;
    QLabel* HotovoTextyTitulek = nullptr;
    QLabel* HotovoTextyUvod = nullptr;
    ClickLabel* HotovoTextyLink1 = nullptr;
    QPushButton* HotovoTlacitkoProhlednout = nullptr;
    QPushButton* HotovoTlacitkoPoslatOdkaz = nullptr;
    QPushButton* HotovoTlacitkoZnovu = nullptr;

    // --- Dialogs ---------------------------------------------------------
    TPrihlaseniForm* PrihlaseniForm = nullptr;
    TNoveAlbumForm* NoveAlbumForm = nullptr;
    TInstalaceForm* InstalaceForm = nullptr;
    TNastaveniForm* NastaveniForm = nullptr;

    template <typename Obsluha> class ReleaseOnError; // leaves the busy state when an error escapes

    template <typename Obsluha> auto sUvolnenim(Obsluha obsluha);
    ShowError ukazChybuOkna() {
        return [this](const QString& chyba) { ukazUnikleChybu(chyba); };
    }
    void uvolniPoChybe();

    void vytvorDialogy();
    void vytvorHlavicku();
    void vytvorPaticku();
    QWidget* vytvorKrok(const char* jmeno);
    void vytvorKrokVyberFotek();
    void vytvorKrokPopsaniFotek();
    void vytvorKrokUploadFotek();
    void vytvorKrokHotovo();
    void nastavKlavesnici();
    QWidget* prvniOvladac(QWidget* krok) const;
    static inline const QString kPrubehFotky = QStringLiteral("Průběh fotky");
    void pripojUdalosti();
    void pripojUdalostiVyberu();
    void pripojUdalostiPopisu();
    void vytvorUpload();
    void pripojUdalostiUploadu();
    void pripojUdalostiHotova();
    void pripojUdalostiRelace();
    void spustUcetPriStartu();
    void umistiOdkazLimitu();
    void zobrazChybu(const QString& text);
    QListWidgetItem* polozka(int index) const;
    QList<QListWidgetItem*> vybranePolozkyPodleIndexu() const;
    void pridejFotky(const QStringList& cesty);
    void addDroppedFiles(const QStringList& paths);
    void makeLastNewCurrent(int firstNew);
    // False when the file is no photo the program can read; nothing is said.
    bool pridejPripravenou(const QString& cesta, int otoceni, photos::ListPreparation& priprava);
    void ohlasOdmitnute(const QStringList& cesty);
    // Adds the photos with their turns in one batch; the paths not added.
    QStringList pridejFotkySOtocenim(const QList<photos::ListPreparation::Photo>& fotky);
    QString slozkaVyberuFotek() const;
    void posunSeznamNaNovyRadek();
    // The device pixel ratios the thumbnails are made for (screenPixelRatios).
    QList<double> pomeryNahledu() const;
    void poOdebrani();

    void rozmistiRamec(); // header, footer and the step panels fill the window
    void uplatniMinimalniVelikost();
    void zapamatujUmisteni();

    // Holds the journal's writes back until the last one goes: a batch of
    // changes is written once.
    class JournalBatch {
    public:
        explicit JournalBatch(THlavniForm& okno) : drzeni_(okno.denik_) {}

    private:
        journal::Keeper::Hold drzeni_;
    };
    // The describe step's choices as the journal keeps them.
    journal::Choices volbyPopisu() const;
    void zapisVolby();
    void ohlasNelzeUkladat(const QString& proc);
    // The clean end: the journal goes (but for the descriptions still due).
    void ukonciDenikCiste();
    // The history of sends of the account logged in now.
    journal::SentHistory* historie();
    // The account changed (the account dialog): the list is the new one's.
    void sledujUcet();
    void ukazZnacky(int index);
    // After a restore: the restored photos maybe on the service, from `prvni` on.
    void oznacObnovene(int prvni, const QList<journal::Photo>& obnovene);
    bool rozhodniMozna();

    journal::Keeper denik_;
    std::unique_ptr<journal::Journal> souborDeniku_; // until ObnovSeznam opens it
    std::unique_ptr<journal::SentHistory> historie_;
    bool chybaDenikuOhlasena_ = false;

    std::unique_ptr<Session> relace_;
    std::unique_ptr<UploadWindow> uploadOkno_;
    std::unique_ptr<UploadRun> upload_;
    QString ulozenyText_;
    // What the status line says, without the notes beside it.
    QString textStavu_;
    QString poznamkaBehu_;
    QString poznamkaFotek_;
    void ukazRadekStavu();
    bool oknoMaOteviraciVelikost_ = false;
    QPointer<QWidget> fokusPredZamcenim_; // a button the busy state took the focus from
    std::optional<QRect> oteviraciMisto_; // frame's top left and client size the user left
};

template <typename Obsluha> class THlavniForm::ReleaseOnError {
public:
    ReleaseOnError(THlavniForm* okno, Obsluha obsluha)
        : okno_(okno), obsluha_(std::move(obsluha)) {}

    template <typename... Argumenty>
    requires std::invocable<const Obsluha&, Argumenty...>
    void operator()(Argumenty&&... argumenty) const {
        const bool bylPripraven = okno_->jePripraven();
        try {
            std::invoke(obsluha_, std::forward<Argumenty>(argumenty)...);
        } catch (...) {
            if (bylPripraven)
                okno_->uvolniPoChybe();
            throw;
        }
    }

private:
    THlavniForm* okno_;
    Obsluha obsluha_;
};

template <typename Obsluha> auto THlavniForm::sUvolnenim(Obsluha obsluha) {
    if constexpr (std::is_member_function_pointer_v<Obsluha>) {
        return sUvolnenim(std::bind_front(obsluha, this));
    } else {
        return ReleaseOnError<Obsluha>(this, std::move(obsluha));
    }
}
