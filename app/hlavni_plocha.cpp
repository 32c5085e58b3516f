// The main window on the desktop: what the desktop's side of the program
// (app/desktop) asks of it, and the notes beside the status line.
#include "app/hlavni.h"
#include "service/busy_frame.h"
#include "service/service_pages.h"
#include "service/service_texts.h"
#include "upload/upload_run.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QThread>

namespace {

// Between the status line's text and each note beside it.
const QString kOddelovacPoznamky = QStringLiteral(" – ");

} // namespace

void THlavniForm::setRunObserver(RunObserver* pozorovatel) {
    upload_->pozorovatel = pozorovatel;
}

QString THlavniForm::chosenAlbumName() const {
    return vybraneIdAlba() ? PopsaniFotekAlbum->currentText() : QString();
}

void THlavniForm::setStatusNote(StatusNote poznamka, const QString& text) {
    (poznamka == StatusNote::Run ? poznamkaBehu_ : poznamkaFotek_) = text;
    ukazRadekStavu();
}

void THlavniForm::ukazRadekStavu() {
    QString radek = textStavu_;
    for (const QString* poznamka : {&poznamkaBehu_, &poznamkaFotek_}) {
        if (poznamka->isEmpty())
            continue;
        radek += (radek.isEmpty() ? QString() : kOddelovacPoznamky) + *poznamka;
    }
    Info->setText(radek);
    ohlasStavBehu();
}

bool THlavniForm::canTakePhotos() const {
    // A dialog's own event loop (the open-file dialog of the desktop's portal
    // has no widget here) or a box: the handler that opened it is still at
    // work and goes on when it closes.
    return jePripraven() && !inputHeld() && krokZobrazen(KrokVyberFotek) &&
           !QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() <= 1;
}

void THlavniForm::openAlbumPage(qint32 idAlba, bool obnovit) {
    // A session that still works first, as a link of the window checks it;
    // not while other work holds the window (a run keeps its session fresh).
    if (obnovit && jePripraven() && !Stav.Sessid.isEmpty()) {
        const BusyState zaneprazdneno(*this);
        PrihlasUzivatele();
    }
    if (seams_.application.quitRequested())
        return;
    const QString adresa =
        serviceAddress(PageKind::AlbumPhotos, {Servery, Stav.Sessid, Stav.Prezdivka, idAlba});
    if (adresa.isEmpty())
        return;
    if (!seams_.browser.open(adresa))
        zobrazChybu(pageNotOpenedText(adresa));
}
