#include "app/hlavni.h"

#include "app/dialogs/nastaveni.h"
#include "app/dialogs/novealbum.h"
#include "app/dialogs/prihlaseni.h"
#include "app/shell/instalace.h"
#include "app/status_texts.h"
#include "app/widgets/click_label.h"
#include "app/widgets/design.h"
#include "journal/sent_history.h"
#include "platform/secrets/user_sealer.h"
#include "service/session.h"
#include "service/version_check.h"
#include "upload/upload_run.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

THlavniForm::THlavniForm(MainWindowParts zavislosti, QWidget* parent)
    : QWidget(parent), seams_(zavislosti.seams), nastaveni_(zavislosti.settings),
      tajemstviBehu_(zavislosti.sealer ? nullptr : platform::makeRunOnlySealer()),
      Ucty(zavislosti.settings, zavislosti.sealer ? *zavislosti.sealer : *tajemstviBehu_) {
    setObjectName(QStringLiteral("HlavniForm"));
    inputGate_ =
        std::make_unique<InputGate>(*this, [this](const QWidget& target, const QEvent& event) {
            return passesWhileHeld(target, event);
        });
    design::useLightLook(this);
    if (!zavislosti.stateFolder.isEmpty())
        souborDeniku_ = std::make_unique<journal::Journal>(zavislosti.stateFolder);
    denik_.onWriteFailed = [this](const QString& chyba) { ohlasNelzeUkladat(chyba); };
    Servery = loadServiceHosts(nastaveni_);
    // A request under way when the program is asked to end stops at once.
    Klienti = createServiceClients(zavislosti.http, Servery,
                                   [this] { return seams_.application.quitRequested(); });
    relace_ = std::make_unique<Session>(Session::Parts{Stav, *this, *this, seams_,
                                                       *Klienti.HTTPlogin, *Klienti.HTTPtest,
                                                       *Klienti.HTTPlimit, Ucty, Servery});

    vytvorHlavicku();
    vytvorPaticku();
    vytvorKrokVyberFotek();
    vytvorKrokPopsaniFotek();
    vytvorKrokUploadFotek();
    vytvorKrokHotovo();
    nastavKlavesnici();
    vytvorUpload();
    pripojUdalosti();

    VerzeProgramu = seams_.application.fileVersion().text();
    setWindowTitle(kNazevAplikace + QStringLiteral(" ver. ") + VerzeProgramu);
    ZkontrolujVerzi();

    Stav = RunState{};
    setAcceptDrops(true);

    InfoPrihlaseniNe->move(InfoPrihlaseniNe->x(), InfoPrihlaseniAnoTitulek->y());
    HotovoTexty->setFrameShape(QFrame::NoFrame);
    VyberFotekSeznamInfo->setFrameShape(QFrame::NoFrame);

    // The window opens at its minimum size; the frame is added once the
    // desktop has framed the window (uplatniMinimalniVelikost).
    resize(minimalniVnejsiVelikost());
    rozmistiRamec();
    ZobrazKrok(KrokVyberFotek);
    vytvorDialogy();
}

THlavniForm::~THlavniForm() {
    FormDestroy();
}

// The four dialogs of the run, made after the window in their order and
// kept to the end. They belong to the window, so they open centred on it and
// go with it.
void THlavniForm::vytvorDialogy() {
    PrihlaseniForm = new TPrihlaseniForm(this, seams_);
    NoveAlbumForm = new TNoveAlbumForm(this, seams_);
    InstalaceForm = new TInstalaceForm(this, seams_);
    NastaveniForm = new TNastaveniForm({this, *this, *relace_, relace_->accountChoice(), seams_});
    // The dialog's link is the user action, held as any; this only passes it on.
    pripoj(PrihlaseniForm, &TPrihlaseniForm::registrationRequested, kInAnyState,
           [this] { OtevriOdkaz(PageKind::Registration); });
}

// --- Busy state and steps -------------------------------------------------

void THlavniForm::setReadiness(Pripravenost readiness) {
    pripravenost_ = readiness;
    inputGate_->setWindowBusy(readiness != Pripravenost::Pripraveno);
}

// "Zrušit" and Escape keep their meaning while the run holds input: they stop it.
bool THlavniForm::passesWhileHeld(const QWidget& target, const QEvent& event) const {
    if (!KrokUploadFotek || !krokZobrazen(KrokUploadFotek))
        return false;
    if (&target == UploadFotekTlacitkoZrusit)
        return true;
    const bool key = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
                     event.type() == QEvent::ShortcutOverride;
    return key && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

void THlavniForm::UzamkniOvladani() {
    setReadiness(Pripravenost::Zaneprazdneno);
    for (QPushButton* tlacitko :
         {VyberFotekTlacitkoPridat, VyberFotekTlacitkoOdebrat, VyberFotekTlacitkoVlevo,
          VyberFotekTlacitkoVpravo, VyberFotekTlacitkoNastaveni, VyberFotekTlacitkoNext}) {
        // A focused button that goes grey would hand the focus on along the
        // chain (to a link that Enter opens): the window holds it meanwhile,
        // and the button gets it back when the window is ready.
        if (tlacitko == focusWidget()) {
            fokusPredZamcenim_ = tlacitko;
            setFocus(Qt::OtherFocusReason);
        }
        tlacitko->setEnabled(false);
    }
}

void THlavniForm::OdemkniOvladani() {
    setReadiness(Pripravenost::Pripraveno);
    VyberFotekTlacitkoPridat->setEnabled(true);
    VyberFotekTlacitkoNastaveni->setEnabled(true);
    const bool necoVybrano = !VyberFotekSeznam->selectedItems().isEmpty();
    VyberFotekTlacitkoOdebrat->setEnabled(necoVybrano);
    VyberFotekTlacitkoVlevo->setEnabled(necoVybrano);
    VyberFotekTlacitkoVpravo->setEnabled(necoVybrano);
    VyberFotekTlacitkoNext->setEnabled(VyberFotekSeznam->count() > 0);
    // Unless the work has put the focus somewhere itself.
    if (QPointer<QWidget> predtim = std::exchange(fokusPredZamcenim_, nullptr);
        predtim && focusWidget() == this) {
        if (predtim->isEnabled() && predtim->isVisibleTo(this))
            predtim->setFocus(Qt::OtherFocusReason);
        else if (krokZobrazen(KrokVyberFotek))
            prvniOvladac(KrokVyberFotek)->setFocus(Qt::OtherFocusReason);
    }
}

void THlavniForm::ZobrazKrok(QWidget* krok) {
    if (krok == KrokVyberFotek && VyberFotekSeznam->count() > 0)
        setStatusText(status_texts::kFotkyPripraveny);
    if (krok == KrokPopsaniFotek)
        setStatusText(QString());
    for (QWidget* panel : {KrokVyberFotek, KrokPopsaniFotek, KrokUploadFotek, KrokHotovo})
        panel->setVisible(panel == krok);
    // The keyboard goes with the step: a control of a hidden step that kept
    // the focus would still take keys (Space on a hidden "Dokončit" sent the
    // batch again).
    prvniOvladac(krok)->setFocus(Qt::OtherFocusReason);
    if (QWidget* fokus = focusWidget(); fokus && !fokus->isVisibleTo(this))
        setFocus(Qt::OtherFocusReason);
    ohlasStavBehu();
}

// --- Status line -----------------------------------------------------------

QString THlavniForm::statusText() const {
    return textStavu_;
}

void THlavniForm::setStatusText(const QString& text) {
    textStavu_ = text;
    ukazRadekStavu();
}

void THlavniForm::saveStatusText() {
    ulozenyText_ = textStavu_;
}

void THlavniForm::restoreStatusText() {
    textStavu_ = ulozenyText_;
    ukazRadekStavu();
}

// --- Start-up, closing -----------------------------------------------------

void THlavniForm::ZkontrolujVerzi() {
    const version_check::Context kontext{*Klienti.HTTPverze, nastaveni_, seams_,
                                         platform::ShortDateForm(QLocale::system())};
    version_check::run(kontext, VerzeProgramu);
}

bool THlavniForm::event(QEvent* event) {
    // The start-up runs when the window is first activated, or first shown:
    // a Wayland compositor may leave a new window without the focus until it
    // is clicked (one without a seat, never), and the program must not wait
    // for that to log in. Run outside the event's own dispatch: the start-up
    // sequence opens modal dialogs of its own.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) &&
        pripravenost_ == Pripravenost::PredStartem)
        QTimer::singleShot(0, this, &THlavniForm::FormActivate);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Move)
        uplatniMinimalniVelikost();
    return QWidget::event(event);
}

void THlavniForm::FormActivate() {
    // After the user chose to download a new version the program is on its
    // way out: no shortcuts, no login.
    if (pripravenost_ != Pripravenost::PredStartem || seams_.application.quitRequested())
        return;
    UzamkniOvladani();
    if (nastaveni_.readText(QString(), QString()).isEmpty() && !TInstalaceForm::prvniStartOdbyt()) {
        InstalaceForm->PripravZastupce();
        InstalaceForm->VytvorZastupce();
        nastaveni_.writeText(QString(), QString(), kNazevAplikace);
    }
    spustUcetPriStartu();
    // The list an unclean end left comes before the photos of the command line.
    if (!seams_.application.quitRequested())
        ObnovSeznam();
    // The photos of the command line are added busy, as every batch of
    // photos is.
    UzamkniOvladani();
    // The user may have chosen to end the program instead of adding an
    // account: no photos are loaded then.
    if (!seams_.application.quitRequested())
        pridejFotky(seams_.application.arguments());
    // The window takes the input focus; a control that start-up focused
    // ("Pokračovat >" once photos were added) keeps it.
    activateWindow();
    if (!focusWidget())
        setFocus();
    OdemkniOvladani();
}

// With no account stored the user adds one (the login dialog for a new nick)
// or chooses to quit; otherwise the chosen account logs in.
void THlavniForm::spustUcetPriStartu() {
    if (!NastaveniForm)
        return;
    if (relace_->accountChoice().chosen() >= 0) {
        PrihlasUzivatele();
        return;
    }
    bool mozneZavrit = false;
    while (!mozneZavrit && !seams_.application.quitRequested()) {
        NastaveniForm->FormActivate();
        mozneZavrit = NastaveniForm->FormCloseQuery();
    }
}

bool THlavniForm::FormCloseQuery() {
    if (KrokHotovo->isVisible() || VyberFotekSeznam->count() == 0)
        return true;
    const platform::Message otazka{
        QStringLiteral("Nejméně jedna fotka je připravena k odeslání na Snimora.\n"
                       "Skutečně si přejete opustit aplikaci?"),
        QStringLiteral("Upozornění"), platform::MessageIcon::Warning,
        platform::MessageButtons::YesNo};
    return seams_.messages.show(otazka) == platform::MessageAnswer::Yes;
}

void THlavniForm::zobrazChybu(const QString& text) {
    seams_.messages.show(
        {text, QStringLiteral("Chyba"), platform::MessageIcon::None, platform::MessageButtons::Ok});
}

void THlavniForm::ukazUnikleChybu(const QString& chyba) {
    showEscapedError(seams_.messages, chyba);
}

void THlavniForm::uvolniPoChybe() {
    if (pripravenost_ == Pripravenost::Zaneprazdneno)
        OdemkniOvladani();
    seams_.cursor.setHourglass(false);
}

void THlavniForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    ukonciDenikCiste();
    zapamatujUmisteni();
    // Closing the main window ends the program. Said at once, so that a
    // request this close interrupted stops instead of keeping the program
    // alive behind a window that is gone.
    seams_.application.requestQuit();
}

void THlavniForm::FormDestroy() {
    // Emptying the window is no change of the list: a journal still there
    // stays as it is for the next start.
    denik_.close();
    while (pocetFotek() > 0)
        OdeberFotku(0);
    VycistiAlba();
    VycistiKategorie();
}

void THlavniForm::pripojUdalosti() {
    pripojUdalostiVyberu();
    pripojUdalostiUploadu();
    pripojUdalostiHotova();
    pripojUdalostiPopisu();
    pripojUdalostiRelace();
}
