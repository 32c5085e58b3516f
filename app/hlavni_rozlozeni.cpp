// Where things go when the window's size changes, and how small it may get.
#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "app/window_placement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>

namespace {

// The settings value of the window's place (window_placement.h).
const QString kUmisteniOkna = QStringLiteral("okno");

QList<QRect> dostupnePlochy() {
    QList<QRect> plochy;
    for (const QScreen* obrazovka : QGuiApplication::screens())
        plochy.append(obrazovka->availableGeometry());
    return plochy;
}

} // namespace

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
    umistiOdkazLimitu(); // the data-limit line fits the footer's new width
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
        if (!oteviraciMisto_) {
            resize(minimum);
        } else if (!isMaximized()) {
            // The place the user left, now that the frame is known: wholly on
            // a screen there is now.
            const QRect vnejsi(oteviraciMisto_->topLeft(), oteviraciMisto_->size() + ramecek);
            const QRect misto = naObrazovce(vnejsi, dostupnePlochy(), minimalniVnejsiVelikost());
            move(misto.topLeft());
            resize(misto.size() - ramecek);
        }
        // Framed (or active, when no window manager frames it): from now on
        // the size is the user's.
        oknoMaOteviraciVelikost_ = ramecek != QSize(0, 0) || isActiveWindow();
    }
}

void THlavniForm::umistiPriOtevreni() {
    const std::optional<WindowPlacement> ulozene =
        readPlacement(nastaveni_.readText(QString(), kUmisteniOkna));
    if (!ulozene) {
        const QRect plocha = screen()->availableGeometry();
        move(plocha.center() - QPoint(width() / 2, height() / 2));
        return;
    }
    // The frame is not known yet: placed as if it had none, and again once
    // the desktop has framed the window.
    oteviraciMisto_ = ulozene->misto;
    const QRect misto = naObrazovce(ulozene->misto, dostupnePlochy(), minimalniVnejsiVelikost());
    move(misto.topLeft());
    resize(misto.size());
    if (ulozene->maximalizovane)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Where the window is when the user closes it; a maximized window keeps its
// normal place for the next start.
void THlavniForm::zapamatujUmisteni() {
    const QPoint odsazeni = geometry().topLeft() - frameGeometry().topLeft();
    const QRect normalni =
        isMaximized() ? QRect(normalGeometry().topLeft() - odsazeni, normalGeometry().size())
                      : QRect(pos(), size());
    if (normalni.isEmpty())
        return;
    nastaveni_.writeText(QString(), kUmisteniOkna, placementText({normalni, isMaximized()}));
}

void THlavniForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    uplatniMinimalniVelikost();
}
