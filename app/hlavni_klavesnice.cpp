// The main window without a mouse: the Tab order, where the keyboard starts on
// each step, Enter and Escape, and what a screen reader says of the controls
// whose own text does not say it.
#include "app/hlavni.h"
#include "app/widgets/click_label.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

void THlavniForm::nastavKlavesnici() {
    // One chain through the whole window in the order the eye reads it; Tab
    // passes the controls of hidden steps (and hidden links) by.
    const QList<QWidget*> poradi{
        Hlavicka1,
        VyberFotekTlacitkoPridat,
        VyberFotekTlacitkoOdebrat,
        VyberFotekTlacitkoVlevo,
        VyberFotekTlacitkoVpravo,
        VyberFotekTlacitkoNastaveni,
        VyberFotekSeznam,
        VyberFotekTlacitkoNext,
        PopsaniFotekAlbum,
        PopsaniFotekAlbumPridat,
        PopsaniFotekAlbumLink,
        PopsaniFotekTagy,
        PopsaniFotekKategorie,
        PopsaniFotekKategorieLink,
        PopsaniFotekTlacitkoBack,
        PopsaniFotekTlacitkoNext,
        HotovoTextyLink1,
        HotovoTlacitkoProhlednout,
        HotovoTlacitkoPoslatOdkaz,
        HotovoTlacitkoZnovu,
        InfoDatovyLimit,
        LinkDatovyLimit,
    };
    for (qsizetype i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);
    UploadFotekTlacitkoZrusit->setFocusPolicy(Qt::NoFocus);

    // Enter presses a button that has the focus, as Space does. "Dokončit"
    // is the describe step's default button and presses itself.
    for (QPushButton* tlacitko : findChildren<QPushButton*>())
        if (!tlacitko->isDefault())
            tlacitko->setAutoDefault(true);

    VyberFotekTlacitkoVlevo->setAccessibleName(QStringLiteral("Otočit doleva"));
    VyberFotekTlacitkoVpravo->setAccessibleName(QStringLiteral("Otočit doprava"));
    VyberFotekSeznam->setAccessibleName(QStringLiteral("Fotky k odeslání"));

    // Each label names its field, and its underlined letter (Alt+A, Alt+S,
    // Alt+K) goes there; with a buddy the ampersand no longer takes room.
    for (auto [popisek, pole] :
         {std::pair<QLabel*, QWidget*>{PopsaniFotekAlbumPopisek, PopsaniFotekAlbum},
          {PopsaniFotekTagyPopisek1, PopsaniFotekTagy},
          {PopsaniFotekKategoriePopisek, PopsaniFotekKategorie}}) {
        popisek->setBuddy(pole);
        popisek->adjustSize();
    }
    PopsaniFotekAlbum->setAccessibleName(QStringLiteral("Album"));
    PopsaniFotekTagy->setAccessibleName(QStringLiteral("Klíčová slova"));
    PopsaniFotekTagy->setAccessibleDescription(PopsaniFotekTagyPopisek2->text());
    PopsaniFotekKategorie->setAccessibleName(QStringLiteral("Kategorie"));

    Hlavicka1->setAccessibleName(QStringLiteral("Snimora"));
    UploadFotekPrubehJedna->setAccessibleName(kPrubehFotky);
    UploadFotekPrubehCelkem->setAccessibleName(UploadFotekPopisek->text());
}

// Where the keyboard starts on each step.
QWidget* THlavniForm::prvniOvladac(QWidget* krok) const {
    if (krok == KrokVyberFotek)
        return pocetFotek() > 0 ? static_cast<QWidget*>(VyberFotekSeznam)
                                : VyberFotekTlacitkoPridat;
    if (krok == KrokPopsaniFotek)
        return PopsaniFotekAlbum;
    // "Zrušit" is no tab stop and takes no focus: a second Enter or Space
    // meant for "Dokončit" must never stop the run it started. Escape stops it.
    if (krok == KrokUploadFotek)
        return const_cast<THlavniForm*>(this);
    return HotovoTlacitkoProhlednout;
}

// Keys that no control of the step took: Enter presses the step's default
// button, Escape its cancel button. A drop-down list that is open takes its
// own Escape and Enter, so they never reach here.
void THlavniForm::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifikatory = event->modifiers() & ~Qt::KeypadModifier;
    const int klavesa = event->key();
    QPushButton* tlacitko = nullptr;
    if (modifikatory == Qt::NoModifier) {
        if ((klavesa == Qt::Key_Return || klavesa == Qt::Key_Enter) &&
            krokZobrazen(KrokPopsaniFotek))
            tlacitko = PopsaniFotekTlacitkoNext;
        else if (klavesa == Qt::Key_Escape && krokZobrazen(KrokPopsaniFotek))
            tlacitko = PopsaniFotekTlacitkoBack;
        else if (klavesa == Qt::Key_Escape && krokZobrazen(KrokUploadFotek))
            tlacitko = UploadFotekTlacitkoZrusit;
    }
    if (!tlacitko) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    tlacitko->click();
}

// The status line and the upload step's caption change while a run goes on,
// where nobody looks at them: the progress bars carry them in their names,
// which a screen reader speaks with the bars' progress.
void THlavniForm::ohlasStavBehu() {
    if (!krokZobrazen(KrokUploadFotek))
        return;
    const QString stav = Info->text();
    UploadFotekPrubehJedna->setAccessibleName(
        stav.isEmpty() ? kPrubehFotky : kPrubehFotky + QStringLiteral(": ") + stav);
    UploadFotekPrubehCelkem->setAccessibleName(UploadFotekInfoZrusit->isVisibleTo(this)
                                                   ? UploadFotekInfoZrusit->text()
                                                   : UploadFotekPopisek->text());
}
