// The upload step: the preview of the photo being sent, two progress bars
// and the stop button.
#include "app/hlavni.h"
#include "app/widgets/anchors.h"
#include "app/widgets/design.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Both bars share x 24 and a width of 391. The range 0–220 is only the starting scale:
// showProgress changes the total bar's maximum alone, so the single-photo bar keeps 220.
QProgressBar* prubeh(QWidget* rodic, const char* jmeno, int y) {
    auto* bar = new QProgressBar(rodic);
    design::name(bar, jmeno);
    bar->setRange(0, 220);
    bar->setValue(0);
    bar->setTextVisible(false);
    design::place(bar, 24, y, 391, 16);
    return bar;
}

} // namespace

// The preview is a 104-pixel frame with its 100-pixel picture inset by 2 on each side. FormResize
// recentres the frame horizontally and moves the caption to the frame's x, so neither is anchored
// here.
void THlavniForm::vytvorKrokUploadFotek() {
    KrokUploadFotek = vytvorKrok("KrokUploadFotek");
    QWidget* krok = KrokUploadFotek;

    UploadFotekNahledRamecek = new QFrame(krok);
    design::name(UploadFotekNahledRamecek, "UploadFotekNahledRamecek");
    UploadFotekNahledRamecek->setFrameShape(QFrame::StyledPanel);
    design::paintBackground(UploadFotekNahledRamecek, design::panelColour());
    design::place(UploadFotekNahledRamecek, 144, 4, 104, 104);

    UploadFotekNahled = new QLabel(UploadFotekNahledRamecek);
    design::name(UploadFotekNahled, "UploadFotekNahled");
    UploadFotekNahled->setAlignment(Qt::AlignCenter);
    UploadFotekNahled->setScaledContents(true);
    design::place(UploadFotekNahled, 2, 2, 100, 100);

    // A placeholder caption; showCaption replaces it and resizes the label to the new text.
    UploadFotekPopisek = new QLabel(QStringLiteral("Posílám fotku : 1 z 1"), krok);
    design::name(UploadFotekPopisek, "UploadFotekPopisek");
    design::place(UploadFotekPopisek, 144, 112);

    UploadFotekPrubehJedna = prubeh(krok, "UploadFotekPrubehJedna", 132);
    UploadFotekPrubehCelkem = prubeh(krok, "UploadFotekPrubehCelkem", 152);

    UploadFotekInfoZrusit = new QLabel(QStringLiteral("Probíhá přerušení nahrávání ..."), krok);
    design::name(UploadFotekInfoZrusit, "UploadFotekInfoZrusit");
    UploadFotekInfoZrusit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    design::setTextColour(UploadFotekInfoZrusit, design::errorRed());
    design::setFontStyle(UploadFotekInfoZrusit, true, false, 13);
    design::place(UploadFotekInfoZrusit, 24, 172, 392, 25);
    // The notice stays hidden until showStopping(true).
    UploadFotekInfoZrusit->hide();

    // It takes the focus while the run goes on, so the keyboard can stop it.
    UploadFotekTlacitkoZrusit = new QPushButton(QStringLiteral("&Zrušit"), krok);
    design::name(UploadFotekTlacitkoZrusit, "UploadFotekTlacitkoZrusit");
    design::place(UploadFotekTlacitkoZrusit, 250, 189, 75, 25);

    // The bars and the notice stretch with the step's width. The button keeps its distance from
    // the bottom-right corner: 250 + 75 leaves 119 to the right and 189 + 25 leaves 8 below.
    auto* kotvy = new AnchorKeeper(krok, QSize(444, 222));
    for (QWidget* pres : {static_cast<QWidget*>(UploadFotekPrubehJedna),
                          static_cast<QWidget*>(UploadFotekPrubehCelkem),
                          static_cast<QWidget*>(UploadFotekInfoZrusit)})
        kotvy->anchor(pres, AnchorLeft | AnchorTop | AnchorRight);
    kotvy->anchor(UploadFotekTlacitkoZrusit, AnchorRight | AnchorBottom);
}
