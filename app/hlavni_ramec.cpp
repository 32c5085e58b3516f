// The frame of the main window: the header with the logo and the account
// labels, and the footer with the data-limit labels and the status line.
#include "app/artwork.h"
#include "app/hlavni.h"
#include "app/widgets/anchors.h"
#include "app/widgets/click_label.h"
#include "app/widgets/design.h"
#include "app/widgets/ratio_picture.h"

#include <QLabel>

namespace {

// The header and footer are designed for a client area 1000 pixels wide.
constexpr int kNavrhovaSirka = 1000;

QLabel* obrazek(QWidget* rodic, const char* jmeno, QPixmap (*kresba)(qreal), bool roztahnout) {
    // Each picture label gets its style name and its artwork, and roztahnout decides whether the
    // picture stretches to the label's size: the stretching parts can widen with the window while
    // the joint keeps its 18 pixels.
    auto* label = new QLabel(rodic);
    design::name(label, jmeno);
    showAtScreenRatio(label, kresba);
    label->setScaledContents(roztahnout);
    return label;
}

} // namespace

// The header is built at the design width, 61 high, from four pieces laid edge to edge: logo
// 0–164, strip 164–762, joint 762–780 and right part 780–1000, so 164 + 598 + 18 + 220 = 1000.
// FormResize later widens the strip to whatever width the other three leave.
void THlavniForm::vytvorHlavicku() {
    Hlavicka = new QWidget(this);
    design::name(Hlavicka, "Hlavicka");
    Hlavicka->setGeometry(0, 0, kNavrhovaSirka, 61);

    Hlavicka1 = new ClickLabel(Hlavicka);
    design::name(Hlavicka1, "Hlavicka1");
    showAtScreenRatio(Hlavicka1, artwork::headerLogo);
    // The logo is clickable; pripojUdalostiRelace connects its clicked signal to Hlavicka1Click.
    Hlavicka1->setCursor(Qt::PointingHandCursor);
    Hlavicka1->setToolTip(QStringLiteral("Otevře domovskou stránku Snimora"));
    design::place(Hlavicka1, 0, 0, 164, 61);

    Hlavicka2 = obrazek(Hlavicka, "Hlavicka2", artwork::headerStrip, true);
    design::place(Hlavicka2, 164, 0, 598, 61);
    Hlavicka3 = obrazek(Hlavicka, "Hlavicka3", artwork::headerJoint, false);
    design::place(Hlavicka3, 762, 0, 18, 61);
    Hlavicka4 = obrazek(Hlavicka, "Hlavicka4", artwork::headerRight, true);
    design::place(Hlavicka4, 780, 0, 220, 61);

    // The three account labels all start hidden: showLoggedOut shows only this one, and
    // showLoggedIn shows the other two and hides this one.
    InfoPrihlaseniNe = new QLabel(QStringLiteral("Nejste přihlášen"), Hlavicka);
    design::name(InfoPrihlaseniNe, "InfoPrihlaseniNe");
    design::setTextColour(InfoPrihlaseniNe, Qt::white);
    design::place(InfoPrihlaseniNe, 786, 48);
    InfoPrihlaseniNe->hide();

    InfoPrihlaseniAnoTitulek = new QLabel(QStringLiteral("Účet:"), Hlavicka);
    design::name(InfoPrihlaseniAnoTitulek, "InfoPrihlaseniAnoTitulek");
    design::setTextColour(InfoPrihlaseniAnoTitulek, Qt::white);
    design::place(InfoPrihlaseniAnoTitulek, 787, 32);
    InfoPrihlaseniAnoTitulek->hide();

    InfoPrihlaseniAnoHodnota = new QLabel(Hlavicka);
    design::name(InfoPrihlaseniAnoHodnota, "InfoPrihlaseniAnoHodnota");
    InfoPrihlaseniAnoHodnota->setTextFormat(Qt::PlainText); // a nick is never markup
    design::setTextColour(InfoPrihlaseniAnoHodnota, design::nickGreen());
    design::setFontStyle(InfoPrihlaseniAnoHodnota, true);
    InfoPrihlaseniAnoHodnota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The nick sits right of "Účet:" at 815; at 177 wide it ends at 992, 8 pixels inside the
    // design width.
    design::place(InfoPrihlaseniAnoHodnota, 815, 32, 177, 33);
    InfoPrihlaseniAnoHodnota->hide();

    // The keeper is given the 1000×61 design size. Everything from the joint rightwards is
    // anchored top and right, so it keeps its distance from the right edge as the header widens.
    // The logo and strip are not anchored here; FormResize sizes the strip.
    auto* kotvy = new AnchorKeeper(Hlavicka, QSize(kNavrhovaSirka, 61));
    for (QWidget* vpravo :
         {static_cast<QWidget*>(Hlavicka3), static_cast<QWidget*>(Hlavicka4),
          static_cast<QWidget*>(InfoPrihlaseniNe), static_cast<QWidget*>(InfoPrihlaseniAnoTitulek),
          static_cast<QWidget*>(InfoPrihlaseniAnoHodnota)})
        kotvy->anchor(vpravo, AnchorTop | AnchorRight);
}

// The footer is 47 high; rozmistiRamec moves it to the window's bottom and gives it the full
// width.
void THlavniForm::vytvorPaticku() {
    Paticka = new QWidget(this);
    design::name(Paticka, "Paticka");
    Paticka->setGeometry(0, 0, kNavrhovaSirka, 47);

    Paticka1 = obrazek(Paticka, "Paticka1", artwork::footerBackground, true);
    // The background is anchored on all four sides, so it always covers the whole footer.
    design::place(Paticka1, 0, 0, kNavrhovaSirka, 47);

    InfoDatovyLimit = new ClickLabel(Paticka);
    design::name(InfoDatovyLimit, "InfoDatovyLimit");
    design::setTextColour(InfoDatovyLimit, design::grey());
    // The label stays hidden with this text: showDataLimitFigures and showDataLimitReloadLink
    // replace the text before they show it.
    InfoDatovyLimit->setText(QStringLiteral("V těchto 15 dnech bylo přeneseno %.2f MB z datového "
                                            "limitu, který je %.2f MB."));
    design::place(InfoDatovyLimit, 16, 8);
    InfoDatovyLimit->setFocusPolicy(Qt::NoFocus); // a link only when it reloads the figures
    InfoDatovyLimit->hide();

    LinkDatovyLimit = new ClickLabel(QStringLiteral("Zvýšit limit?"), Paticka);
    design::name(LinkDatovyLimit, "LinkDatovyLimit");
    design::setTextColour(LinkDatovyLimit, design::linkBlue());
    design::setFontStyle(LinkDatovyLimit, false, true);
    LinkDatovyLimit->setCursor(Qt::PointingHandCursor);
    LinkDatovyLimit->setToolTip(
        QStringLiteral("Otevře stránku s informací o možnostech získání vyššího limitu"));
    // The design x of 392 is only a start: umistiOdkazLimitu moves the link to 8 pixels after the
    // figures' right end.
    design::place(LinkDatovyLimit, 392, 8);
    LinkDatovyLimit->hide();

    Info = new QLabel(Paticka);
    design::name(Info, "Info");
    Info->setTextFormat(Qt::PlainText); // paths and names of photos are never markup
    design::setFontStyle(Info, true);
    design::setTextColour(Info, Qt::black);
    // 16 + 973 ends 11 pixels before the design width, the same margin kOkrajPaticky keeps for the
    // data-limit line; anchored left and right, it keeps that margin as the footer widens.
    design::place(Info, 16, 25, 973, 16);

    auto* kotvy = new AnchorKeeper(Paticka, QSize(kNavrhovaSirka, 47));
    kotvy->anchor(Paticka1, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
    kotvy->anchor(Info, AnchorLeft | AnchorTop | AnchorRight);
}

// Each step panel is made at the 444×222 design size that its AnchorKeeper expects, just under the
// 61-pixel header; rozmistiRamec then stretches it to the full width and to the height between
// header and footer.
QWidget* THlavniForm::vytvorKrok(const char* jmeno) {
    auto* krok = new QWidget(this);
    design::name(krok, jmeno);
    design::paintBackground(krok, design::panelColour());
    krok->setGeometry(0, 61, 444, 222);
    return krok;
}
