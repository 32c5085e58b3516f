#include "app/shell/instalace.h"

#include "app/widgets/design.h"
#include "app/widgets/dialog_frame.h"
#include "app/widgets/guarded_handler.h"
#include "core/application_title.h"
#include "platform/shell/desktop_places.h"
#include "platform/shell/user_icon.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>

namespace {

const char* const kCesta = "cesta";

QCheckBox* volba(QWidget* rodic, const char* jmeno, const QString& text, int y) {
    auto* box = new QCheckBox(text, rodic);
    design::name(box, jmeno);
    design::place(box, 16, y, 233, 17);
    box->setChecked(true);
    return box;
}

void vypni(QCheckBox* volba, bool odskrtnout) {
    volba->setEnabled(false);
    if (odskrtnout)
        volba->setChecked(false);
}

// The folder named twice, or through a link to it, is the same folder.
bool jeVeSlozce(const QString& soubor, const QString& slozka) {
    const QFileInfo rodic(QFileInfo(soubor).path());
    return rodic.filePath() == slozka ||
           (!rodic.canonicalFilePath().isEmpty() &&
            rodic.canonicalFilePath() == QFileInfo(slozka).canonicalFilePath());
}

bool zapnuta(const QCheckBox* volba) {
    return volba->isEnabled() && volba->isChecked() &&
           !TInstalaceForm::cestaZastupce(volba).isEmpty();
}

} // namespace

const QStringList TInstalaceForm::kTypyFotek = {
    QStringLiteral("image/bmp"),  QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
    QStringLiteral("image/tiff"), QStringLiteral("image/png"),  QStringLiteral("image/heic"),
    QStringLiteral("image/heif"), QStringLiteral("image/avif"), QStringLiteral("image/webp")};

TInstalaceForm::TInstalaceForm(QWidget* parent, platform::Seams seams)
    : QDialog(parent), seams_(seams) {
    nastavDialog(this, "InstalaceForm", QStringLiteral("Vítejte v programu Snimora Uploader"),
                 QSize(281, 185));

    InstalaceZastupci =
        new QGroupBox(QStringLiteral("Vyberte, které zástupce si přejete vytvořit"), this);
    design::name(InstalaceZastupci, "InstalaceZastupci");
    design::place(InstalaceZastupci, 8, 8, 265, 129);
    InstalaceZastupciPlocha =
        volba(InstalaceZastupci, "InstalaceZastupciPlocha", QStringLiteral("Na ploše"), 24);
    InstalaceZastupciQuickLaunch = volba(InstalaceZastupci, "InstalaceZastupciQuickLaunch",
                                         QStringLiteral("Na panelu \"Rychlé spuštění\""), 48);
    InstalaceZastupciStart = volba(InstalaceZastupci, "InstalaceZastupciStart",
                                   QStringLiteral("V nabídce \"Start -> Programy\""), 72);
    InstalceZastupciOdeslat = volba(InstalaceZastupci, "InstalceZastupciOdeslat",
                                    QStringLiteral("V kontextové nabídce \"Odeslat\""), 96);

    InstalaceNext = new QPushButton(QStringLiteral("Pokračovat >"), this);
    design::name(InstalaceNext, "InstalaceNext");
    design::place(InstalaceNext, 184, 148, 89, 25);
    InstalaceNext->setDefault(true);
    pripojObsluhu(
        InstalaceNext, &QPushButton::clicked, this, [this] { InstalaceNextClick(); },
        [this](const QString& chyba) { showEscapedError(seams_.messages, chyba); });
}

QList<QCheckBox*> TInstalaceForm::volby() const {
    return {InstalaceZastupciPlocha, InstalaceZastupciQuickLaunch, InstalaceZastupciStart,
            InstalceZastupciOdeslat};
}

QString TInstalaceForm::cestaZastupce(const QCheckBox* volba) {
    return volba->property(kCesta).toString();
}

void TInstalaceForm::PripravZastupce() {
    mista_ = platform::desktopPlaces();
    const platform::DesktopPlaces& mista = mista_;
    const QString soubor = QLatin1Char('/') + kDesktopName + QStringLiteral(".desktop");
    const QString plocha = mista.desktop.isEmpty() ? QString() : mista.desktop + soubor;
    const QString nabidka = mista.applications + soubor;
    InstalaceZastupciPlocha->setProperty(kCesta, plocha);
    InstalaceZastupciQuickLaunch->setProperty(kCesta, QString());
    InstalaceZastupciStart->setProperty(kCesta, nabidka);
    InstalceZastupciOdeslat->setProperty(kCesta, nabidka);

    // An entry that is there already is the user's: never overwritten.
    for (QCheckBox* v : volby()) {
        const QFileInfo soubor(cestaZastupce(v));
        if (!soubor.filePath().isEmpty() && (soubor.exists() || soubor.isSymLink()))
            vypni(v, false);
    }
    // Nor is an installed one shadowed: the desktop shows one entry per name,
    // the user's own first, so a copy in the user's folder would hide the
    // package's entry, its "Open with" and any later change to it.
    if (platform::applicationEntryExists(kDesktopName + QStringLiteral(".desktop"))) {
        vypni(InstalaceZastupciStart, false);
        vypni(InstalceZastupciOdeslat, false);
    }

    // There is no quick-launch bar on this desktop.
    vypni(InstalaceZastupciQuickLaunch, true);

    // A desktop folder that the user does not have is not made for a launcher;
    // nor does a program that lies on the desktop itself get one.
    if (mista.desktop.isEmpty() || !QFileInfo(mista.desktop).isDir() ||
        jeVeSlozce(seams_.application.executablePath(), mista.desktop))
        vypni(InstalaceZastupciPlocha, true);
}

platform::DesktopEntry TInstalaceForm::zastupce(const QString& program, bool vNabidce,
                                                bool proFotky) {
    platform::DesktopEntry zastupce;
    zastupce.name = kApplicationTitle;
    zastupce.comment = QStringLiteral("Nahrávání fotek do alb na Snimora");
    zastupce.program = program;
    zastupce.icon = kDesktopName;
    zastupce.categories = {QStringLiteral("Graphics"), QStringLiteral("Photography")};
    if (proFotky)
        zastupce.mimeTypes = kTypyFotek;
    zastupce.shownInMenus = vNabidce;
    return zastupce;
}

void TInstalaceForm::VytvorZastupce() {
    // Options may share one entry file: the menu entry is also the one that
    // declares the photo types. Each file is written once, with what all its
    // options ask for.
    QStringList hotovo;
    bool ikonaNaMiste = false;
    for (QCheckBox* v : volby()) {
        const QString cesta = cestaZastupce(v);
        if (!zapnuta(v) || hotovo.contains(cesta))
            continue;
        hotovo.append(cesta);
        bool vNabidce = false;
        bool proFotky = false;
        for (const QCheckBox* w : volby()) {
            if (!zapnuta(w) || cestaZastupce(w) != cesta)
                continue;
            if (w == InstalceZastupciOdeslat)
                proFotky = true;
            else
                vNabidce = true;
        }
        const platform::EntryUse pouziti = v == InstalaceZastupciPlocha
                                               ? platform::EntryUse::DesktopLauncher
                                               : platform::EntryUse::Menu;
        if (!ikonaNaMiste)
            ikonaNaMiste = zajistiIkonu();
        QDir().mkpath(QFileInfo(cesta).path());
        UlozZastupce(zastupce(seams_.application.executablePath(), vNabidce, proFotky), cesta,
                     pouziti);
    }
}

// A program that was not installed brings its icon along to the user's own
// icon theme, so that its entries do not show a blank.
bool TInstalaceForm::zajistiIkonu() const {
    return platform::hicolorHasIcon(kDesktopName) ||
           platform::copyIconIntoUserTheme(QStringLiteral(":/icons/hicolor"), kDesktopName, mista_);
}

bool TInstalaceForm::UlozZastupce(const platform::DesktopEntry& zastupce, const QString& cesta,
                                  platform::EntryUse pouziti) {
    return platform::writeDesktopEntry(cesta, zastupce, pouziti);
}

bool TInstalaceForm::prvniStartOdbyt() {
    return qEnvironmentVariable("SNIMORA_FIRST_RUN") == QLatin1String("done");
}

void TInstalaceForm::InstalaceNextClick() {
    VytvorZastupce();
    accept();
}

void TInstalaceForm::showEvent(QShowEvent* event) {
    PripravZastupce();
    QDialog::showEvent(event);
}
