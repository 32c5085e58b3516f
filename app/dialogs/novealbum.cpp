/*
 * Builds the modal new-album dialog by placing its widgets by hand, keeps the OK button and the
 * password edit's focus rules in step with the fields as they change, and checks the fields when
 * OK closes the dialog. ask() runs the dialog through the seams, and each non-spontaneous show
 * resets the fields through FormShow. done() sends an OK closing through FormCloseQuery, which
 * refuses a missing name or password, or text outside Windows-1250, and otherwise stores the
 * PravaHodnota that ask() returns. PopisChange trims the description as it is edited, and
 * omezujiPopis_ keeps its own edits from re-entering it.
 */
#include "app/dialogs/novealbum.h"

#include "app/widgets/design.h"
#include "app/widgets/dialog_frame.h"
#include "app/widgets/guarded_handler.h"
#include "core/windows1250.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

namespace {

// Index of the password choice in PravaVolby and its id in pravaSkupina_. It sets that button's
// narrower width, the edit's focus policy and the two password checks.
constexpr int kSHeslem = 1; // the choice whose password edit sits beside it

// Makes a label owned by rodic, named and positioned through the design helpers; callers set a
// buddy where the label needs one.
QLabel* popisek(QWidget* rodic, const char* jmeno, const QString& text, int x, int y) {
    auto* label = new QLabel(text, rodic);
    design::name(label, jmeno);
    design::place(label, x, y);
    return label;
}

// Error text naming the field pole, shared by the three code-page checks in FormCloseQuery.
QString nelzePoslat(const QString& pole) {
    return pole + QStringLiteral(" obsahuje znaky, které službě Snimora nelze poslat. "
                                 "Zadejte ho bez nich.");
}

} // namespace

TNoveAlbumForm::TNoveAlbumForm(QWidget* parent, platform::Seams seams)
    : QDialog(parent), seams_(seams) {
    nastavDialog(this, "NoveAlbumForm", QStringLiteral("Vytvořit nové album ..."), QSize(394, 297));

    NazevPopisek = popisek(this, "NazevPopisek", QStringLiteral("&Název alba"), 8, 8);
    Nazev = new QLineEdit(this);
    design::name(Nazev, "Nazev");
    design::place(Nazev, 8, 24, 377, 21);
    // Caps what can be typed; the code-page check still runs when the dialog closes.
    Nazev->setMaxLength(kMaxAlbumNameLength);

    PopisPopisek = popisek(this, "PopisPopisek", QStringLiteral("&Popisek alba"), 8, 56);
    Popis = new QPlainTextEdit(this);
    design::name(Popis, "Popis");
    design::place(Popis, 8, 72, 377, 65);
    // Tab moves on to the access choices instead of putting a tab character into the description.
    Popis->setTabChangesFocus(true);

    Prava = new QGroupBox(QStringLiteral("Kdo může prohlížet toto album?"), this);
    design::name(Prava, "Prava");
    design::place(Prava, 8, 152, 377, 97);
    // Button ids 0 to 2 equal the PravaVolby indexes, so checkedId() serves as PravaIndex and as
    // the value cast in vybranaPrava.
    pravaSkupina_ = new QButtonGroup(this);
    const QString volby[] = {QStringLiteral("Všichni (album je veřejné)"),
                             QStringLiteral("Pouze já nebo člověk s heslem"),
                             QStringLiteral("Pouze já a nikdo jiný")};
    for (int i = 0; i < 3; ++i) {
        PravaVolby[i] = new QRadioButton(volby[i], Prava);
        PravaVolby[i]->setObjectName(QStringLiteral("Prava%1").arg(i));
        // The second choice leaves room for its password edit beside it.
        design::place(PravaVolby[i], 8, 16 + 28 * i, i == kSHeslem ? 172 : 360, 21);
        pravaSkupina_->addButton(PravaVolby[i], i);
    }
    // The group never starts with no choice, so checkedId is never -1; FormShow checks this choice
    // again on each showing.
    PravaVolby[0]->setChecked(true);

    // Inside the group's area beside the second choice (192,196 in the dialog).
    Prava1Heslo = new QLineEdit(Prava);
    design::name(Prava1Heslo, "Prava1Heslo");
    // Coordinates are relative to the group box: dialog position 192,196 minus the group's origin
    // 8,152 gives 184,44.
    design::place(Prava1Heslo, 192 - 8, 196 - 152, 177, 21);
    Prava1Heslo->setEchoMode(QLineEdit::Password);
    Prava1Heslo->setAccessibleName(QStringLiteral("Heslo k albu"));
    // The dialog watches the edit's FocusIn, so entering the edit checks the password choice (see
    // eventFilter).
    Prava1Heslo->installEventFilter(this);
    // While the first choice is checked this sets ClickFocus, so Tab skips the edit.
    nastavDosahHesla();

    TlacitkoOK = new QPushButton(QStringLiteral("Vytvořit"), this);
    design::name(TlacitkoOK, "TlacitkoOK");
    design::place(TlacitkoOK, 312, 264, 75, 25);
    // Enter in the name edit presses Vytvořit, which closes through done() and its checks.
    TlacitkoOK->setDefault(true);
    TlacitkoCancel = new QPushButton(QStringLiteral("Zrušit"), this);
    design::name(TlacitkoCancel, "TlacitkoCancel");
    design::place(TlacitkoCancel, 224, 264, 75, 25);

    // Alt+N and Alt+P go to the fields their labels name.
    NazevPopisek->setBuddy(Nazev);
    NazevPopisek->adjustSize();
    Nazev->setAccessibleName(QStringLiteral("Název alba"));
    PopisPopisek->setBuddy(Popis);
    PopisPopisek->adjustSize();
    Popis->setAccessibleName(QStringLiteral("Popisek alba"));

    // Tab follows the layout from top to bottom, with the password edit between its choice and the
    // last one; nastavDosahHesla decides whether Tab stops there.
    setTabOrder(Nazev, Popis);
    setTabOrder(Popis, PravaVolby[0]);
    setTabOrder(PravaVolby[0], PravaVolby[1]);
    setTabOrder(PravaVolby[1], Prava1Heslo);
    setTabOrder(Prava1Heslo, PravaVolby[2]);
    setTabOrder(PravaVolby[2], TlacitkoOK);
    setTabOrder(TlacitkoOK, TlacitkoCancel);

    // Handed to every handler below as its way of showing an error.
    const ShowError ukazChybu = [this](const QString& chyba) {
        showEscapedError(seams_.messages, chyba);
    };
    // What the fields hold is kept up as it changes, typed or set.
    pripojObsluhu(
        Nazev, &QLineEdit::textChanged, this, kInAnyState, [this] { NazevChange(); }, ukazChybu);
    pripojObsluhu(
        Popis, &QPlainTextEdit::textChanged, this, kInAnyState, [this] { PopisChange(); },
        ukazChybu);
    // idToggled fires both for the choice turned off and for the one turned on. The focus policy
    // is refreshed on both, but PravaClick runs only for the one turned on, when checkedId already
    // gives the new choice.
    pripojObsluhu(
        pravaSkupina_, &QButtonGroup::idToggled, this, kInAnyState,
        [this](int, bool zapnuto) {
            nastavDosahHesla();
            if (zapnuto)
                PravaClick();
        },
        ukazChybu);
    // Both buttons close through accept or reject, so the OK check happens in done().
    pripojObsluhu(
        TlacitkoOK, &QPushButton::clicked, this, [this] { accept(); }, ukazChybu);
    pripojObsluhu(
        TlacitkoCancel, &QPushButton::clicked, this, [this] { reject(); }, ukazChybu);
}

std::optional<NewAlbumAnswer> TNoveAlbumForm::ask() {
    // PravaHodnota is read only after an accepted closing, in which FormCloseQuery has just set
    // it.
    if (seams_.dialogs.exec(*this) != QDialog::Accepted)
        return std::nullopt;
    return NewAlbumAnswer{Nazev->text(), Popis->toPlainText(), PravaHodnota};
}

// Tab reaches the password right after its choice, once that choice is
// made; before, Tab passes it by, since entering it chooses the password.
void TNoveAlbumForm::nastavDosahHesla() {
    // StrongFocus lets Tab and clicks reach the edit; ClickFocus lets only a click in.
    Prava1Heslo->setFocusPolicy(PravaIndex() == kSHeslem ? Qt::StrongFocus : Qt::ClickFocus);
}

int TNoveAlbumForm::PravaIndex() const {
    // This would be -1 with nothing checked, but the constructor and FormShow always check a
    // choice, so it is 0 to 2.
    return pravaSkupina_->checkedId();
}

void TNoveAlbumForm::nastavPravaIndex(int index) {
    // index goes straight into PravaVolby, so callers pass 0 to 2.
    PravaVolby[index]->setChecked(true);
}

AlbumAccessChoice TNoveAlbumForm::vybranaPrava() const {
    return static_cast<AlbumAccessChoice>(PravaIndex());
}

void TNoveAlbumForm::FormShow() {
    // Clearing a non-empty name emits textChanged and disables OK. If the name was already empty
    // no signal comes, so the explicit setEnabled below covers that case.
    Nazev->clear();
    Popis->clear();
    Prava1Heslo->clear();
    nastavPravaIndex(0);
    TlacitkoOK->setEnabled(false);
    Nazev->setFocus();
}

void TNoveAlbumForm::NazevChange() {
    TlacitkoOK->setEnabled(!Nazev->text().isEmpty());
}

void TNoveAlbumForm::PopisChange() {
    // The removals below emit textChanged again; this flag makes that nested call return at once.
    if (omezujiPopis_)
        return;
    QTextCursor kurzor = Popis->textCursor();
    const int pozice = kurzor.position();
    // descriptionCut gives how many characters to remove at the end and just before the cursor; a
    // default cut means there is nothing to remove.
    const DescriptionCut cut = descriptionCut(Popis->toPlainText(), pozice);
    if (cut == DescriptionCut{})
        return;
    omezujiPopis_ = true;
    // characterCount includes the document's closing paragraph separator, hence the minus one.
    const int konecTextu = Popis->document()->characterCount() - 1;
    // Joined with the typing or pasting that went too far: one undo takes both back.
    kurzor.joinPreviousEditBlock();
    // The end is trimmed first, so the positions before the cursor, which lie earlier in the text,
    // stay valid. Example: length 10, cursor at 4, atEnd 2, beforeCursor 1: first 8 to 10 is
    // removed, then 3 to 4.
    if (cut.atEnd > 0) {
        kurzor.setPosition(konecTextu - static_cast<int>(cut.atEnd));
        kurzor.setPosition(konecTextu, QTextCursor::KeepAnchor);
        kurzor.removeSelectedText();
    }
    if (cut.beforeCursor > 0) {
        kurzor.setPosition(pozice - static_cast<int>(cut.beforeCursor));
        kurzor.setPosition(pozice, QTextCursor::KeepAnchor);
        kurzor.removeSelectedText();
    }
    kurzor.endEditBlock();
    // Leaves the visible cursor where the removal put it, at pozice minus beforeCursor.
    Popis->setTextCursor(kurzor);
    omezujiPopis_ = false;
}

void TNoveAlbumForm::PravaClick() {
    // Checking the password choice moves the keyboard straight to its edit.
    if (PravaIndex() == kSHeslem)
        Prava1Heslo->setFocus();
}

void TNoveAlbumForm::Prava1HesloEnter() {
    nastavPravaIndex(kSHeslem);
}

bool TNoveAlbumForm::FormCloseQuery() {
    // The checks run in a fixed order: empty name, name code page, description, empty password,
    // password code page. The first one that fails shows its message and focuses its field.
    if (Nazev->text().isEmpty()) {
        zobrazChybu(QStringLiteral("Musíte zadat název nově vytvářeného alba."));
        Nazev->setFocus();
        return false;
    }
    // A character the code page lacks would reach the service as "?": an
    // album the reload cannot find, or a password nobody typed.
    if (!fitsWindows1250(Nazev->text())) {
        zobrazChybu(nelzePoslat(QStringLiteral("Název alba")));
        Nazev->setFocus();
        return false;
    }
    // The description is checked in the form descriptionAsSent gives it, not as typed.
    if (!fitsWindows1250(descriptionAsSent(Popis->toPlainText()))) {
        zobrazChybu(nelzePoslat(QStringLiteral("Popisek alba")));
        Popis->setFocus();
        return false;
    }
    if (PravaIndex() == kSHeslem && Prava1Heslo->text().isEmpty()) {
        zobrazChybu(QStringLiteral("Musíte zadat heslo pro přístup k albu."));
        Prava1Heslo->setFocus();
        return false;
    }
    if (PravaIndex() == kSHeslem && !fitsWindows1250(Prava1Heslo->text())) {
        zobrazChybu(nelzePoslat(QStringLiteral("Heslo")));
        Prava1Heslo->setFocus();
        return false;
    }
    // Set only when every check passes; a refused OK keeps the value of an earlier closing.
    PravaHodnota = accessValue(vybranaPrava(), Prava1Heslo->text());
    return true;
}

void TNoveAlbumForm::done(int vysledek) {
    // Only OK is checked; Cancel, Esc and the title bar close without it. A refused OK returns
    // before QDialog::done, so the dialog stays open.
    if (vysledek == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(vysledek);
}

void TNoveAlbumForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, sent by the window system, keep what was typed; only the show that exec
    // starts resets the fields.
    if (!event->spontaneous())
        FormShow();
}

bool TNoveAlbumForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Prava1Heslo && event->type() == QEvent::FocusIn) {
        // Coming back to the dialog is no entering of the edit.
        const Qt::FocusReason proc = static_cast<QFocusEvent*>(event)->reason();
        // Focus that comes back with the window or after a popup leaves the choice as it is.
        if (proc != Qt::ActiveWindowFocusReason && proc != Qt::PopupFocusReason)
            Prava1HesloEnter();
    }
    // The event is not consumed, so the edit still takes the focus.
    return QDialog::eventFilter(watched, event);
}

void TNoveAlbumForm::zobrazChybu(const QString& text) {
    seams_.messages.show(
        {text, QStringLiteral("Chyba"), platform::MessageIcon::None, platform::MessageButtons::Ok});
}
