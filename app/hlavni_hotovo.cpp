// The done step: where the photos are now, and what to do next.
#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "app/widgets/design.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

// Builds the done step's widgets: a framed panel on the step, with every label and button created
// as a child of that panel. Their design::place coordinates are therefore measured from the panel,
// not from the step. Nothing is connected here: pripojUdalostiHotova connects these members later,
// so they must exist first.
void THlavniForm::vytvorKrokHotovo() {
    KrokHotovo = vytvorKrok("KrokHotovo");

    HotovoTexty = new QFrame(KrokHotovo);
    design::name(HotovoTexty, "HotovoTexty");
    HotovoTexty->setFrameShape(QFrame::Box);
    design::paintBackground(HotovoTexty, design::panelColour());
    design::place(HotovoTexty, 33, 16, 377, 189);

    HotovoTextyTitulek =
        new QLabel(QStringLiteral("Fotky byly úspěšně nahrány na Snimora."), HotovoTexty);
    design::name(HotovoTextyTitulek, "HotovoTextyTitulek");
    design::setFontStyle(HotovoTextyTitulek, true);
    design::place(HotovoTextyTitulek, 64, 40);

    HotovoTextyUvod = new QLabel(QStringLiteral("Najdete je na adrese: "), HotovoTexty);
    design::name(HotovoTextyUvod, "HotovoTextyUvod");
    design::place(HotovoTextyUvod, 24, 64);

    // Until the first login the link shows where the user's page will be.
    HotovoTextyLink1 = new ClickLabel(
        webAddressBase(Servery.publicHost) + QStringLiteral("/$prezdivka"), HotovoTexty);
    design::name(HotovoTextyLink1, "HotovoTextyLink1");
    HotovoTextyLink1->setTextFormat(Qt::PlainText); // the nick is the user's, never markup
    design::setTextColour(HotovoTextyLink1, design::linkBlue());
    design::setFontStyle(HotovoTextyLink1, true, true);
    HotovoTextyLink1->setCursor(Qt::PointingHandCursor);
    HotovoTextyLink1->setToolTip(QStringLiteral("Otevře stránku se všema fotkama"));
    design::place(HotovoTextyLink1, 130, 64);

    // Every button in the row sits at y 136 and is 25 high; only x and width vary. For example,
    // 8+113 ends at 121, and the next button starts at 125. That one ends at 247, and the last
    // starts at 251 and ends at 364, inside the panel's 377 width.
    auto tlacitko = [this](const char* jmeno, const QString& text, int x, int w) {
        auto* b = new QPushButton(text, HotovoTexty);
        design::name(b, jmeno);
        design::place(b, x, 136, w, 25);
        return b;
    };
    // The ampersand marks each button's Alt letter: P, O and N.
    HotovoTlacitkoProhlednout =
        tlacitko("HotovoTlacitkoProhlednout", QStringLiteral("&Prohlédnout fotky"), 8, 113);
    HotovoTlacitkoPoslatOdkaz =
        tlacitko("HotovoTlacitkoPoslatOdkaz", QStringLiteral("Poslat &odkaz přátelům"), 125, 122);
    HotovoTlacitkoZnovu =
        tlacitko("HotovoTlacitkoZnovu", QStringLiteral("&Nahrát další fotky"), 251, 113);
}
