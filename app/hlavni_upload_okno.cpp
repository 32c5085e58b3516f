#include "app/hlavni_upload_okno.h"

#include "app/hlavni.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

int UploadOknoHlavnihoFormu::pocetFotek() const {
    return okno_.pocetFotek();
}

FotkaZaznam UploadOknoHlavnihoFormu::zaznamFotky(int index) const {
    return okno_.zaznamFotky(index);
}

void UploadOknoHlavnihoFormu::OdeberFotku(int index) {
    okno_.OdeberFotku(index);
}

int UploadOknoHlavnihoFormu::pocetAlb() const {
    return okno_.PopsaniFotekAlbum->count();
}

std::optional<qint32> UploadOknoHlavnihoFormu::vybraneIdAlba() const {
    return okno_.vybraneIdAlba();
}

qint32 UploadOknoHlavnihoFormu::vybraneIdKategorie() const {
    return okno_.vybraneIdKategorie();
}

QString UploadOknoHlavnihoFormu::klicovaSlova() const {
    return okno_.PopsaniFotekTagy->text();
}

void UploadOknoHlavnihoFormu::ZobrazKrok(Krok krok) {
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

void UploadOknoHlavnihoFormu::zobrazPopisek(const QString& text) {
    okno_.UploadFotekPopisek->setText(text);
    okno_.UploadFotekPopisek->adjustSize();
    okno_.ohlasStavBehu();
}

void UploadOknoHlavnihoFormu::zobrazNahled(const QImage& nahled) {
    okno_.UploadFotekNahled->setPixmap(QPixmap::fromImage(nahled));
}

void UploadOknoHlavnihoFormu::zobrazPrubeh(int jedna, int celkem, int maximumCelkem) {
    okno_.UploadFotekPrubehJedna->setValue(jedna);
    if (okno_.UploadFotekPrubehCelkem->maximum() != maximumCelkem)
        okno_.UploadFotekPrubehCelkem->setMaximum(maximumCelkem);
    okno_.UploadFotekPrubehCelkem->setValue(celkem);
}

void UploadOknoHlavnihoFormu::zobrazPreruseni(bool zobrazit) {
    okno_.UploadFotekInfoZrusit->setVisible(zobrazit);
    okno_.ohlasStavBehu();
}

bool UploadOknoHlavnihoFormu::PrihlasUzivatele() {
    return okno_.PrihlasUzivatele(-1);
}

bool UploadOknoHlavnihoFormu::NactiDatovyLimit() {
    return okno_.NactiDatovyLimit();
}

bool UploadOknoHlavnihoFormu::selhaniOznameno() const {
    return okno_.selhaniRelaceOznameno();
}

void UploadOknoHlavnihoFormu::OtevriOdkaz(int druh) {
    okno_.OtevriOdkaz(druh);
}

void UploadOknoHlavnihoFormu::fotkaPotvrzena(int index, const upload_requests::PopisFotky& popis) {
    okno_.fotkaPotvrzena(index, popis);
}

void UploadOknoHlavnihoFormu::fotkaPopsana(int index) {
    okno_.fotkaPopsana(index);
}
