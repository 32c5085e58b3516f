/*
 * A dialog for choosing the account. It lists the nicks of the shared account list and lets the
 * user pick one, add one through the login dialog, or remove the chosen one. Every close goes
 * through done: FormCloseQuery refuses while the list is empty unless the user chooses to quit;
 * then QDialog::done hides the dialog and FormClose logs in to the chosen account while the main
 * window is held busy. Each showing refreshes the list. The first activation after a show is
 * deferred by a zero timer, and then either starts adding an account when there is none or focuses
 * Pokračovat.
 */
#include "app/dialogs/nastaveni.h"

#include "app/widgets/design.h"
#include "app/widgets/dialog_frame.h"
#include "app/widgets/guarded_handler.h"
#include "service/busy_frame.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Every button here is placed with a height of 25.
QPushButton* tlacitko(QWidget* rodic, const char* jmeno, const QString& text, int x, int y, int w) {
    auto* b = new QPushButton(text, rodic);
    design::name(b, jmeno);
    design::place(b, x, y, w, 25);
    return b;
}

} // namespace

TNastaveniForm::TNastaveniForm(const Owner& vlastnik)
    : QDialog(vlastnik.window), okno_(vlastnik.busy), prihlaseni_(vlastnik.login),
      seams_(vlastnik.seams), seznam_(vlastnik.accounts) {
    nastavDialog(this, "NastaveniForm", QStringLiteral("Změnit účet"), QSize(296, 169));

    NastaveniUzivateleVybranyPopisek =
        new QLabel(QStringLiteral("&Vybrat účet na Snimora, kam se budou fotky nahrávat"), this);
    design::name(NastaveniUzivateleVybranyPopisek, "NastaveniUzivateleVybranyPopisek");
    design::place(NastaveniUzivateleVybranyPopisek, 16, 24, 269, 13);

    NastaveniUzivateleVybrany = new QComboBox(this);
    design::name(NastaveniUzivateleVybrany, "NastaveniUzivateleVybrany");
    NastaveniUzivateleVybrany->setEditable(false);
    design::place(NastaveniUzivateleVybrany, 24, 40, 265, 21);

    NastaveniUzivatelePridat =
        tlacitko(this, "NastaveniUzivatelePridat", QStringLiteral("&Přidat účet"), 24, 80, 105);
    NastaveniUzivateleUbrat =
        tlacitko(this, "NastaveniUzivateleUbrat", QStringLiteral("&Odebrat účet"), 184, 80, 99);
    // Starts disabled; ukazSeznam at the end of the constructor sets it from the list.
    NastaveniUzivateleUbrat->setEnabled(false);
    NastaveniNext = tlacitko(this, "NastaveniNext", QStringLiteral("Pokračovat >"), 199, 136, 91);
    // Default button, so Enter continues.
    NastaveniNext->setDefault(true);

    // Tab follows the dialog as it reads: the list, its two buttons, then on.
    NastaveniUzivateleVybranyPopisek->setBuddy(NastaveniUzivateleVybrany);
    NastaveniUzivateleVybrany->setAccessibleName(QStringLiteral("Účet"));
    setTabOrder(NastaveniUzivateleVybrany, NastaveniUzivatelePridat);
    setTabOrder(NastaveniUzivatelePridat, NastaveniUzivateleUbrat);
    setTabOrder(NastaveniUzivateleUbrat, NastaveniNext);

    const ShowError ukazChybu = [this](const QString& chyba) {
        showEscapedError(seams_.messages, chyba);
    };
    // An error escaping any of these handlers is shown as an escaped message box through
    // ukazChybu.
    pripojObsluhu(
        NastaveniUzivateleVybrany, &QComboBox::activated, this,
        [this](int index) { NastaveniUzivateleVybranySelect(index); }, ukazChybu);
    pripojObsluhu(
        NastaveniUzivatelePridat, &QPushButton::clicked, this,
        [this] { NastaveniUzivatelePridatClick(); }, ukazChybu);
    pripojObsluhu(
        NastaveniUzivateleUbrat, &QPushButton::clicked, this,
        [this] { NastaveniUzivateleUbratClick(); }, ukazChybu);
    pripojObsluhu(
        NastaveniNext, &QPushButton::clicked, this, [this] { accept(); }, ukazChybu);

    ukazSeznam();
}

void TNastaveniForm::ukazSeznam() {
    // Signals stay blocked while the box is refilled, so the rebuild is not taken for a user's
    // choice.
    const QSignalBlocker ticho(NastaveniUzivateleVybrany);
    NastaveniUzivateleVybrany->clear();
    NastaveniUzivateleVybrany->addItems(seznam_.nicks());
    NastaveniUzivateleVybrany->setCurrentIndex(seznam_.chosen());
    NastaveniUzivateleUbrat->setEnabled(!seznam_.isEmpty());
    // With no account there is nothing to remove and nowhere to continue.
    NastaveniNext->setEnabled(!seznam_.isEmpty());
}

void TNastaveniForm::NastaveniUzivateleVybranySelect(int index) {
    seznam_.choose(index);
}

void TNastaveniForm::NastaveniUzivatelePridatClick() {
    // add is given the login for the new slot; when it reports false, the dialog is left as it is.
    const bool pridan =
        seznam_.add([this](int slot) { return prihlaseni_.logIn(LoginTarget::newAccount(slot)); });
    if (!pridan)
        return;
    ukazSeznam();
    // An account added while the dialog shows closes it at once; accept goes through done, so the
    // login to the chosen account follows.
    if (isVisible())
        accept();
}

void TNastaveniForm::NastaveniUzivateleUbratClick() {
    seznam_.removeChosen();
    ukazSeznam();
}

void TNastaveniForm::FormActivate() {
    // An empty list, shown by a disabled Pokračovat, starts adding an account straight away.
    if (!NastaveniNext->isEnabled())
        NastaveniUzivatelePridatClick();
    else
        NastaveniNext->setFocus();
}

bool TNastaveniForm::FormCloseQuery() {
    if (!seznam_.isEmpty())
        return true;
    const platform::Message otazka{
        QStringLiteral("Musíte definovat alespoň jeden účet nebo musíte aplikaci ukončit.\n"
                       "Přejete si aplikaci ukončit?"),
        QStringLiteral("Není vybrán účet"), platform::MessageIcon::Warning,
        platform::MessageButtons::YesNo};
    // Yes asks the application to quit and lets the dialog close; No keeps it open and brings it
    // forward if it is visible.
    if (seams_.messages.show(otazka) == platform::MessageAnswer::Yes) {
        seams_.application.requestQuit();
        return true;
    }
    if (isVisible()) {
        raise();
        activateWindow();
    }
    return false;
}

void TNastaveniForm::FormClose() {
    // The dialog is closed, so the main window takes input again while the
    // login talks to the service: keep its user actions out until it is done.
    const BusyState zaneprazdneno(okno_);
    // zaneprazdneno keeps the main window busy until logIn returns.
    prihlaseni_.logIn(LoginTarget::chosenAccount());
}

void TNastaveniForm::done(int vysledek) {
    // Pokračovat, Escape and closing the window all end here, so none leaves an empty list unless
    // the user chose to quit.
    if (!FormCloseQuery())
        return;
    QDialog::done(vysledek);
    // Runs after the base done, so the dialog is already hidden while the login runs.
    FormClose();
}

void TNastaveniForm::showEvent(QShowEvent* udalost) {
    // The choice is the session's: show it as it stands now.
    ukazSeznam();
    QDialog::showEvent(udalost);
    // Set after the base show, so the next WindowActivate is the one event() acts on.
    cekaNaAktivaci_ = true;
}

bool TNastaveniForm::event(QEvent* udalost) {
    // Only the first activation of each showing: once the login dialog that
    // it may open closes, the dialog is active again, and a user who cancelled
    // must not get the login dialog back at once.
    if (udalost->type() == QEvent::WindowActivate && cekaNaAktivaci_) {
        cekaNaAktivaci_ = false;
        // Runs from a zero timer, after the activation is done; isVisible checks again in case the
        // dialog closed in between.
        auto aktivuj = [this] {
            if (isVisible())
                FormActivate();
        };
        QTimer::singleShot(0, this, GuardedHandler(aktivuj, [this](const QString& chyba) {
                               showEscapedError(seams_.messages, chyba);
                           }));
    }
    return QDialog::event(udalost);
}
