// The describe step at work: the album and category lists, the new album and
// the way back to the photos.
#include "albums/list_loading.h"
#include "albums/new_album.h"
#include "app/dialogs/novealbum.h"
#include "app/hlavni.h"
#include "app/widgets/choice_combo.h"
#include "app/widgets/click_label.h"
#include "service/busy_frame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// --- The lists --------------------------------------------------------------------

void THlavniForm::NactiAlba() {
    ChoiceCombo box(*PopsaniFotekAlbum, *PopsaniFotekAlbumLink, [this] { VycistiAlba(); });
    loadList(box, *Klienti.HTTPalba, albumListKind(Stav.Prezdivka),
             {*this, seams_.pump, seams_.cursor, seams_.messages});
}

void THlavniForm::NactiKategorie() {
    ChoiceCombo box(*PopsaniFotekKategorie, *PopsaniFotekKategorieLink,
                    [this] { VycistiKategorie(); });
    loadList(box, *Klienti.HTTPkategorie, categoryListKind(),
             {*this, seams_.pump, seams_.cursor, seams_.messages});
}

// The items own their identifiers (item data): they go with them.
void THlavniForm::VycistiAlba() {
    PopsaniFotekAlbum->clear();
}

void THlavniForm::VycistiKategorie() {
    PopsaniFotekKategorie->clear();
}

std::optional<qint32> THlavniForm::vybraneIdAlba() const {
    return selectedIdentifier(*PopsaniFotekAlbum);
}

qint32 THlavniForm::vybraneIdKategorie() const {
    return selectedIdentifier(*PopsaniFotekKategorie).value_or(kNoCategoryId);
}

// --- Handlers ------------------------------------------------------------------------

void THlavniForm::PopsaniFotekAlbumLinkClick() {
    if (!krokZobrazen(KrokPopsaniFotek))
        return;
    NactiAlba();
}

void THlavniForm::PopsaniFotekKategorieLinkClick() {
    if (!krokZobrazen(KrokPopsaniFotek))
        return;
    NactiKategorie();
}

void THlavniForm::PopsaniFotekTlacitkoBackClick() {
    if (!krokZobrazen(KrokPopsaniFotek))
        return;
    ZobrazKrok(KrokVyberFotek);
}

void THlavniForm::PopsaniFotekAlbumPridatClick() {
    if (!krokZobrazen(KrokPopsaniFotek))
        return;
    const std::optional<NewAlbumAnswer> album = NoveAlbumForm->ask();
    if (!album)
        return;
    // The session, the album and the new list are one piece of work: no
    // "Dokončit" or "< Zpět" in between.
    const BusyState zaneprazdneno(*this);
    // A session for the request; without one the service refuses the album
    // and the reloaded list says so by not holding it. A login that could not
    // reach the service has said so, and the album would fail the same way.
    if (!PrihlasUzivatele() && selhaniRelaceOznameno())
        return;
    if (seams_.application.quitRequested())
        return;

    const QString& nazev = album->name;
    const QByteArray telo = newAlbumBody(nazev, album->description, album->access);
    const NewAlbumOutcome vysledek =
        sendNewAlbum(*Klienti.HTTPnovealbum, newAlbumRequest(Stav.Sessid, telo),
                     {*this, seams_.pump, seams_.cursor, seams_.messages});
    // Without any answer from the service the list would not come either.
    if (vysledek == NewAlbumOutcome::Aborted || vysledek == NewAlbumOutcome::Unreachable)
        return;

    NactiAlba();
    if (seams_.application.quitRequested())
        return;
    int nove = -1;
    for (int i = 0; i < PopsaniFotekAlbum->count() && nove < 0; ++i)
        if (isSameName(PopsaniFotekAlbum->itemText(i), nazev))
            nove = i;
    PopsaniFotekAlbum->setCurrentIndex(nove);
}

bool THlavniForm::HTTPnovealbumRedirect(const QByteArray&) {
    Klienti.HTTPnovealbum->Tag = platform::CompletionState::Completed;
    return false;
}

// --- Wiring ------------------------------------------------------------------------

void THlavniForm::pripojUdalostiPopisu() {
    ChoiceCombo::prepare(*PopsaniFotekAlbum);
    ChoiceCombo::prepare(*PopsaniFotekKategorie);
    pripoj(PopsaniFotekTlacitkoBack, &QPushButton::clicked,
           &THlavniForm::PopsaniFotekTlacitkoBackClick);
    pripoj(PopsaniFotekAlbumLink, &ClickLabel::clicked, &THlavniForm::PopsaniFotekAlbumLinkClick);
    pripoj(PopsaniFotekKategorieLink, &ClickLabel::clicked,
           &THlavniForm::PopsaniFotekKategorieLinkClick);
    pripoj(PopsaniFotekAlbumPridat, &QPushButton::clicked,
           &THlavniForm::PopsaniFotekAlbumPridatClick);
    // The describe step's choices go into the journal as the user makes them,
    // whatever else is under way: the boxes hold them already.
    pripoj(PopsaniFotekAlbum, &QComboBox::activated, kInAnyState, [this] { zapisVolby(); });
    // The marks of photos sent before follow the album chosen, also when a
    // fetch fills the box.
    pripoj(PopsaniFotekAlbum, &QComboBox::currentIndexChanged, kInAnyState,
           [this] { oznacOdeslane(); });
    pripoj(PopsaniFotekKategorie, &QComboBox::activated, kInAnyState, [this] { zapisVolby(); });
    pripoj(PopsaniFotekTagy, &QLineEdit::editingFinished, kInAnyState, [this] { zapisVolby(); });
    Klienti.HTTPnovealbum->onRedirect = [this](const QByteArray& adresa) {
        return HTTPnovealbumRedirect(adresa);
    };
}
