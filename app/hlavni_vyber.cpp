// The choose-photos step: the photo list with its hint, the buttons above it
// and "Pokračovat >" below it.
#include "app/artwork.h"
#include "app/hlavni.h"
#include "app/widgets/anchors.h"
#include "app/widgets/design.h"
#include "app/widgets/thumbnail_delegate.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Makes a named push button at its design place inside rodic.
QPushButton* tlacitko(QWidget* rodic, const char* jmeno, const QString& text, int x, int y, int w,
                      int h) {
    auto* b = new QPushButton(text, rodic);
    design::name(b, jmeno);
    design::place(b, x, y, w, h);
    return b;
}

} // namespace

// The step is split at its 444×222 design size into a top button bar (0–39), the list (39–181) and
// a bottom bar (181–222), so 39 + 142 + 41 = 222. The top bar stretches across, the bottom bar
// stays at the bottom, and the list fills the space between them.
void THlavniForm::vytvorKrokVyberFotek() {
    KrokVyberFotek = vytvorKrok("KrokVyberFotek");
    auto* kotvyKroku = new AnchorKeeper(KrokVyberFotek, QSize(444, 222));

    VyberFotekTlacitkaHorni = new QWidget(KrokVyberFotek);
    design::name(VyberFotekTlacitkaHorni, "VyberFotekTlacitkaHorni");
    design::place(VyberFotekTlacitkaHorni, 0, 0, 444, 39);
    kotvyKroku->anchor(VyberFotekTlacitkaHorni, AnchorLeft | AnchorTop | AnchorRight);

    VyberFotekTlacitkoPridat = tlacitko(VyberFotekTlacitkaHorni, "VyberFotekTlacitkoPridat",
                                        QStringLiteral("&Přidat"), 8, 8, 75, 25);
    VyberFotekTlacitkoPridat->setIcon(artwork::buttonGlyph('+'));
    VyberFotekTlacitkoOdebrat = tlacitko(VyberFotekTlacitkaHorni, "VyberFotekTlacitkoOdebrat",
                                         QStringLiteral("&Odebrat"), 88, 8, 75, 25);
    VyberFotekTlacitkoOdebrat->setIcon(artwork::buttonGlyph('-'));
    // Odebrat, both rotate buttons and "Pokračovat >" all start disabled, since the list starts
    // empty.
    VyberFotekTlacitkoOdebrat->setEnabled(false);
    VyberFotekTlacitkoVlevo = tlacitko(VyberFotekTlacitkaHorni, "VyberFotekTlacitkoVlevo",
                                       QStringLiteral("O&točit"), 168, 8, 75, 25);
    VyberFotekTlacitkoVlevo->setIcon(artwork::buttonGlyph('l'));
    VyberFotekTlacitkoVlevo->setToolTip(QStringLiteral("Otočit vybrané fotky doleva"));
    // The Tag property gives each rotate button its direction: -1 for left here, 1 for right on
    // the other, matching their tooltips.
    VyberFotekTlacitkoVlevo->setProperty("Tag", -1);
    VyberFotekTlacitkoVlevo->setEnabled(false);
    VyberFotekTlacitkoVpravo = tlacitko(VyberFotekTlacitkaHorni, "VyberFotekTlacitkoVpravo",
                                        QStringLiteral("Otoč&it"), 248, 8, 75, 25);
    VyberFotekTlacitkoVpravo->setIcon(artwork::buttonGlyph('r'));
    VyberFotekTlacitkoVpravo->setToolTip(QStringLiteral("Otočit vybrané fotky doprava"));
    VyberFotekTlacitkoVpravo->setProperty("Tag", 1);
    VyberFotekTlacitkoVpravo->setEnabled(false);
    VyberFotekTlacitkoNastaveni = tlacitko(VyberFotekTlacitkaHorni, "VyberFotekTlacitkoNastaveni",
                                           QStringLiteral("&Změnit účet"), 362, 8, 75, 25);
    auto* kotvyHorni = new AnchorKeeper(VyberFotekTlacitkaHorni, QSize(444, 39));
    // "Změnit účet" ends at 362 + 75 = 437, and as the bar widens it keeps those 7 pixels to the
    // right edge.
    kotvyHorni->anchor(VyberFotekTlacitkoNastaveni, AnchorTop | AnchorRight);

    VyberFotekTlacitkaSpodni = new QWidget(KrokVyberFotek);
    design::name(VyberFotekTlacitkaSpodni, "VyberFotekTlacitkaSpodni");
    design::place(VyberFotekTlacitkaSpodni, 0, 181, 444, 41);
    kotvyKroku->anchor(VyberFotekTlacitkaSpodni, AnchorLeft | AnchorRight | AnchorBottom);

    VyberFotekTlacitkoNext = tlacitko(VyberFotekTlacitkaSpodni, "VyberFotekTlacitkoNext",
                                      QStringLiteral("Po&kračovat >"), 344, 8, 91, 25);
    VyberFotekTlacitkoNext->setEnabled(false);
    auto* kotvySpodni = new AnchorKeeper(VyberFotekTlacitkaSpodni, QSize(444, 41));
    kotvySpodni->anchor(VyberFotekTlacitkoNext, AnchorTop | AnchorRight);

    VyberFotekSeznam = new QListWidget(KrokVyberFotek);
    design::name(VyberFotekSeznam, "VyberFotekSeznam");
    VyberFotekSeznam->setViewMode(QListView::IconMode);
    VyberFotekSeznam->setIconSize(QSize(100, 100));
    VyberFotekSeznam->setGridSize(QSize(143, 143)); // one icon cell, across and down
    VyberFotekSeznam->setMovement(QListView::Static);
    // Adjust lays the icons out again whenever the list is resized; FormResize also forces a
    // layout through doItemsLayout.
    VyberFotekSeznam->setResizeMode(QListView::Adjust);
    VyberFotekSeznam->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VyberFotekSeznam->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    VyberFotekSeznam->setFrameShape(QFrame::NoFrame);
    // Uniform item sizes let the view size every cell from one item, and the thumbnail delegate
    // draws each of them.
    VyberFotekSeznam->setUniformItemSizes(true);
    VyberFotekSeznam->setItemDelegate(new ThumbnailDelegate(VyberFotekSeznam));
    design::place(VyberFotekSeznam, 0, 39, 444, 142);
    kotvyKroku->anchor(VyberFotekSeznam, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    // The empty-list hint is not anchored; FormResize centres it in the space between header and
    // footer. For a 1000×357 client area, mezi = 357 − 61 − 47 = 249, so it goes to ((1000 − 305)
    // / 2, (249 − 74) / 2) = (347, 87).
    VyberFotekSeznamInfo = new QFrame(KrokVyberFotek);
    design::name(VyberFotekSeznamInfo, "VyberFotekSeznamInfo");
    VyberFotekSeznamInfo->setFrameShape(QFrame::Box);
    // The window colour is painted as its background, so the box hides the list area beneath it.
    design::paintBackground(VyberFotekSeznamInfo, palette().color(QPalette::Window));
    design::place(VyberFotekSeznamInfo, 69, 74, 305, 74);

    VyberFotekSeznamInfo1 =
        new QLabel(QStringLiteral("Nejsou vybrané žádné fotky k načtení"), VyberFotekSeznamInfo);
    design::name(VyberFotekSeznamInfo1, "VyberFotekSeznamInfo1");
    design::setTextColour(VyberFotekSeznamInfo1, design::grey());
    design::setFontStyle(VyberFotekSeznamInfo1, true, false, 13);
    VyberFotekSeznamInfo1->setAlignment(Qt::AlignCenter);
    design::place(VyberFotekSeznamInfo1, 0, 16, 305, 20);

    VyberFotekSeznamInfo2 = new QLabel(
        QStringLiteral("Fotky lze přidat tlačítkem nebo přetažením myší"), VyberFotekSeznamInfo);
    design::name(VyberFotekSeznamInfo2, "VyberFotekSeznamInfo2");
    design::setTextColour(VyberFotekSeznamInfo2, design::grey());
    VyberFotekSeznamInfo2->setAlignment(Qt::AlignCenter);
    design::place(VyberFotekSeznamInfo2, 0, 40, 305, 16);
    // The hint shares its parent with the list, so raise keeps it drawn above the list.
    VyberFotekSeznamInfo->raise();
}
