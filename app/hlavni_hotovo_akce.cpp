// The done step at work: the uploaded photos and the link page in the
// browser, and a new batch.
#include "app/hlavni.h"
#include "app/widgets/click_label.h"

#include <QLineEdit>
#include <QPushButton>

void THlavniForm::HotovoTlacitkoProhlednoutClick() {
    if (krokZobrazen(KrokHotovo))
        OtevriOdkaz(PageKind::AlbumPhotos);
}

void THlavniForm::HotovoTlacitkoPoslatOdkazClick() {
    if (krokZobrazen(KrokHotovo))
        OtevriOdkaz(PageKind::ShareAlbum);
}

void THlavniForm::HotovoTextyLink1Click() {
    if (krokZobrazen(KrokHotovo))
        OtevriOdkaz(PageKind::UsersNewestPhotos);
}

// The login, the data-limit figures and the link text stay; the album and
// category lists come again when the user next leaves the choose step.
void THlavniForm::HotovoTlacitkoZnovuClick() {
    if (!krokZobrazen(KrokHotovo))
        return;
    // Every photo is sent and described: the emptied list ends the journal.
    const JournalBatch jedenZapis(*this);
    while (pocetFotek() > 0)
        OdeberFotku(0);
    VycistiAlba();
    VycistiKategorie();
    PopsaniFotekTagy->clear();
    zapisVolby();
    ZobrazKrok(KrokVyberFotek);
}

void THlavniForm::pripojUdalostiHotova() {
    pripoj(HotovoTlacitkoProhlednout, &QPushButton::clicked,
           &THlavniForm::HotovoTlacitkoProhlednoutClick);
    pripoj(HotovoTlacitkoPoslatOdkaz, &QPushButton::clicked,
           &THlavniForm::HotovoTlacitkoPoslatOdkazClick);
    pripoj(HotovoTextyLink1, &ClickLabel::clicked, &THlavniForm::HotovoTextyLink1Click);
    pripoj(HotovoTlacitkoZnovu, &QPushButton::clicked, &THlavniForm::HotovoTlacitkoZnovuClick);
}
