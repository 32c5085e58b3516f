// The describe step: album, keywords and category of the run.
#include "app/hlavni.h"
#include "app/widgets/anchors.h"
#include "app/widgets/click_label.h"
#include "app/widgets/design.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Gives a label its name, font weight and position in one call, with no size given, and returns it
// so the caller can keep the pointer. An ampersand in the text only becomes an Alt shortcut once
// nastavKlavesnici gives the label a buddy and calls adjustSize.
QLabel* popisek(QWidget* rodic, const char* jmeno, const QString& text, int x, int y, bool tucne) {
    auto* label = new QLabel(text, rodic);
    design::name(label, jmeno);
    design::setFontStyle(label, tucne);
    design::place(label, x, y);
    return label;
}

// Builds a red, clickable reload link with a hand cursor and a tooltip. It starts hidden, so the
// step shows no load error until something makes the link visible.
ClickLabel* odkazZnovunacist(QWidget* rodic, const char* jmeno, const QString& text,
                             const QString& napoveda, int x, int y) {
    auto* link = new ClickLabel(text, rodic);
    design::name(link, jmeno);
    design::setTextColour(link, design::errorRed());
    design::setFontStyle(link, true, true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(napoveda);
    design::place(link, x, y);
    link->hide();
    return link;
}

} // namespace

// Builds the describe step top to bottom in three groups: album from y 16, keywords from y 80 and
// category from y 152. Each group is a bold label above its field, and each combo box has a hidden
// reload link just below it. Back and Dokončit close the step at y 189.
void THlavniForm::vytvorKrokPopsaniFotek() {
    KrokPopsaniFotek = vytvorKrok("KrokPopsaniFotek");
    QWidget* krok = KrokPopsaniFotek;

    PopsaniFotekAlbumPopisek = popisek(krok, "PopsaniFotekAlbumPopisek",
                                       QStringLiteral("Fotky uložit do &alba"), 16, 16, true);
    PopsaniFotekAlbum = new QComboBox(krok);
    design::name(PopsaniFotekAlbum, "PopsaniFotekAlbum");
    design::place(PopsaniFotekAlbum, 16, 32, 193, 21);
    PopsaniFotekAlbumPridat = new QPushButton(QStringLiteral("Založit &nové album"), krok);
    design::name(PopsaniFotekAlbumPridat, "PopsaniFotekAlbumPridat");
    design::place(PopsaniFotekAlbumPridat, 216, 32, 113, 21);
    PopsaniFotekAlbumLink = odkazZnovunacist(krok, "PopsaniFotekAlbumLink",
                                             QStringLiteral("Nepodařilo se načíst seznam alb"),
                                             QStringLiteral("Znovunačíst seznamu alb"), 16, 51);

    PopsaniFotekTagyPopisek1 =
        popisek(krok, "PopsaniFotekTagyPopisek1",
                QStringLiteral("Všem fotkám přiřadit tato klíčová &slova (tagy)"), 16, 80, true);
    // This hint's text is reused as the keyword field's accessible description in
    // nastavKlavesnici.
    PopsaniFotekTagyPopisek2 =
        popisek(krok, "PopsaniFotekTagyPopisek2",
                QStringLiteral("Jednotlivá slova oddělujte čárkou, např. auto, krajina, holka"), 16,
                96, false);
    PopsaniFotekTagy = new QLineEdit(krok);
    design::name(PopsaniFotekTagy, "PopsaniFotekTagy");
    design::place(PopsaniFotekTagy, 16, 112, 313, 21);

    PopsaniFotekKategoriePopisek =
        popisek(krok, "PopsaniFotekKategoriePopisek", QStringLiteral("Fotky zařadit do &kategorie"),
                16, 152, true);
    PopsaniFotekKategorie = new QComboBox(krok);
    design::name(PopsaniFotekKategorie, "PopsaniFotekKategorie");
    design::place(PopsaniFotekKategorie, 16, 168, 193, 21);
    PopsaniFotekKategorieLink = odkazZnovunacist(
        krok, "PopsaniFotekKategorieLink", QStringLiteral("Nepodařilo se načíst seznam kategorií"),
        QStringLiteral("Znovunačíst seznam kategorií"), 16, 187);

    PopsaniFotekTlacitkoBack = new QPushButton(QStringLiteral("< &Zpět"), krok);
    design::name(PopsaniFotekTlacitkoBack, "PopsaniFotekTlacitkoBack");
    design::place(PopsaniFotekTlacitkoBack, 250, 189, 75, 25);
    PopsaniFotekTlacitkoNext = new QPushButton(QStringLiteral("&Dokončit"), krok);
    design::name(PopsaniFotekTlacitkoNext, "PopsaniFotekTlacitkoNext");
    design::place(PopsaniFotekTlacitkoNext, 344, 189, 91, 25);
    // nastavKlavesnici skips default buttons when it turns on autoDefault. keyPressEvent presses
    // this button on Enter while the describe step is shown.
    PopsaniFotekTlacitkoNext->setDefault(true);

    // 444×222 is the reference size for the anchors. Dokončit's right edge at 344+91=435 sits 9
    // from the right, and its bottom at 189+25=214 sits 8 from the bottom. Only the two buttons
    // are anchored.
    auto* kotvy = new AnchorKeeper(krok, QSize(444, 222));
    kotvy->anchor(PopsaniFotekTlacitkoBack, AnchorRight | AnchorBottom);
    kotvy->anchor(PopsaniFotekTlacitkoNext, AnchorRight | AnchorBottom);
}
