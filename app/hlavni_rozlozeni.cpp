// Where things go when the window's size changes, and how small it may get.
#include "app/hlavni.h"
#include "app/widgets/click_label.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>

void THlavniForm::rozmistiRamec() {
    const int sirka = width();
    const int vyska = height();
    Hlavicka->setGeometry(0, 0, sirka, Hlavicka->height());
    Paticka->setGeometry(0, vyska - Paticka->height(), sirka, Paticka->height());
    const int vyskaKroku = std::max(0, vyska - Hlavicka->height() - Paticka->height());
    for (QWidget* krok : {KrokVyberFotek, KrokPopsaniFotek, KrokUploadFotek, KrokHotovo})
        krok->setGeometry(0, Hlavicka->height(), sirka, vyskaKroku);
}

void THlavniForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rozmistiRamec();
    FormResize();
}

// Every halving is an integer division that rounds toward zero, as C++'s does.
void THlavniForm::FormResize() {
    const int cw = width();
    const int ch = height();
    const int mezi = ch - Hlavicka->height() - Paticka->height();

    Hlavicka2->resize(cw - Hlavicka1->width() - Hlavicka3->width() - Hlavicka4->width(),
                      Hlavicka2->height());
    UploadFotekNahledRamecek->move((cw - UploadFotekNahledRamecek->width()) / 2,
                                   UploadFotekNahledRamecek->y());
    UploadFotekPopisek->move(UploadFotekNahledRamecek->x(), UploadFotekPopisek->y());
    HotovoTexty->move((cw - HotovoTexty->width()) / 2, (mezi - HotovoTexty->height()) / 2);
    HotovoTextyUvod->move(
        (HotovoTexty->width() - HotovoTextyUvod->width() - HotovoTextyLink1->width()) / 2,
        HotovoTextyUvod->y());
    HotovoTextyLink1->move(HotovoTextyUvod->x() + HotovoTextyUvod->width(), HotovoTextyLink1->y());
    VyberFotekSeznamInfo->move((cw - VyberFotekSeznamInfo->width()) / 2,
                               (mezi - VyberFotekSeznamInfo->height()) / 2);
    VyberFotekSeznam->doItemsLayout();
}

QSize THlavniForm::minimalniVnejsiVelikost() const {
    return {Hlavicka1->width() + Hlavicka3->width() + Hlavicka4->width() + 100,
            Hlavicka->height() + Paticka->height() + 249};
}

// The minimum is an outer size, frame included; Qt limits the client area, so
// the frame the desktop drew is taken off. Qt then raises every proposed size
// to it, whoever proposes it. Until the window is shown the frame
// is unknown and counts as none.
void THlavniForm::uplatniMinimalniVelikost() {
    const QSize ramecek = frameGeometry().size() - size();
    const QSize minimum = minimalniVnejsiVelikost() - ramecek;
    setMinimumSize(minimum);
    if (!oknoMaOteviraciVelikost_ && isVisible()) {
        resize(minimum);
        // Framed (or active, when no window manager frames it): from now on
        // the size is the user's.
        oknoMaOteviraciVelikost_ = ramecek != QSize(0, 0) || isActiveWindow();
    }
}

void THlavniForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    uplatniMinimalniVelikost();
}
