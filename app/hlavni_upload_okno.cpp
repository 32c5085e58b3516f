/*
 * Adapts the main window to UploadWindow, the interface the upload run calls. Photo-list reads and
 * removals are forwarded to the form's list methods, and the describe step's choices are read from
 * its album combo and tag field. Progress, captions, previews and the stopping notice go to the
 * upload step's controls. Per-photo outcomes are passed on to the form's record-keeping methods.
 * Each override holds no state of its own beyond the reference to the form.
 */
#include "app/hlavni_upload_okno.h"

#include "app/hlavni.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

int MainWindowUploadView::photoCount() const {
    return okno_.pocetFotek();
}

FotkaZaznam MainWindowUploadView::photoRecord(int index) const {
    return okno_.zaznamFotky(index);
}

void MainWindowUploadView::OdeberFotku(int index) {
    okno_.OdeberFotku(index);
}

void MainWindowUploadView::removeSentPhotos(int pocet) {
    okno_.odeberPrvniFotky(pocet);
}

int MainWindowUploadView::albumCount() const {
    return okno_.PopsaniFotekAlbum->count();
}

std::optional<qint32> MainWindowUploadView::chosenAlbumId() const {
    return okno_.vybraneIdAlba();
}

qint32 MainWindowUploadView::chosenCategoryId() const {
    return okno_.vybraneIdKategorie();
}

QString MainWindowUploadView::keywords() const {
    return okno_.PopsaniFotekTagy->text();
}

// Maps the run's step value to the form's step panel and lets ZobrazKrok show it.
void MainWindowUploadView::ZobrazKrok(Krok krok) {
    switch (krok) {
    case Krok::VyberFotek:
        okno_.ZobrazKrok(okno_.KrokVyberFotek);
        break;
    case Krok::UploadFotek:
        okno_.ZobrazKrok(okno_.KrokUploadFotek);
        break;
    case Krok::Hotovo:
        okno_.ZobrazKrok(okno_.KrokHotovo);
        break;
    }
}

// adjustSize makes the label fit the new text, since FormResize moves the caption but never
// resizes it; the form is then asked to announce the run's state.
void MainWindowUploadView::showCaption(const QString& text) {
    okno_.UploadFotekPopisek->setText(text);
    okno_.UploadFotekPopisek->adjustSize();
    okno_.ohlasStavBehu();
}

void MainWindowUploadView::showPreview(const QImage& nahled) {
    okno_.UploadFotekNahled->setPixmap(QPixmap::fromImage(nahled));
}

// The screen the window is on now; a preview made for another (the window
// moved meanwhile) is scaled smoothly by its label.
double MainWindowUploadView::previewPixelRatio() const {
    return okno_.UploadFotekNahled->devicePixelRatioF();
}

void MainWindowUploadView::showProgress(int jedna, int celkem, int maximumCelkem) {
    okno_.UploadFotekPrubehJedna->setValue(jedna);
    // The maximum must change before the value: QProgressBar ignores a value outside its current
    // range. For example, a total of 500 against an old maximum of 440 would otherwise be dropped.
    // The maximum is set only when it differs.
    if (okno_.UploadFotekPrubehCelkem->maximum() != maximumCelkem)
        okno_.UploadFotekPrubehCelkem->setMaximum(maximumCelkem);
    okno_.UploadFotekPrubehCelkem->setValue(celkem);
}

void MainWindowUploadView::showStopping(bool zobrazit) {
    okno_.UploadFotekInfoZrusit->setVisible(zobrazit);
    okno_.ohlasStavBehu();
}

// The four outcome calls below carry the photo's index unchanged to the form's methods that record
// it.
void MainWindowUploadView::uploadDoneAsked(int index, qint64 znacka) {
    okno_.fotkaMoznaNaSluzbe(index, znacka);
}

void MainWindowUploadView::uploadDoneRefused(int index) {
    okno_.fotkaNeniNaSluzbe(index);
}

void MainWindowUploadView::photoConfirmed(int index, const upload_requests::PhotoDescription& popis,
                                          const QByteArray& otisk) {
    okno_.fotkaPotvrzena(index, popis, otisk);
}

void MainWindowUploadView::photoDescribed(int index) {
    okno_.fotkaPopsana(index);
}
