// The choose-photos step at work: adding, removing and turning photos, and
// the checks of "Pokračovat >".
#include "app/hlavni.h"
#include "app/texty.h"
#include "photos/list_preparation.h"
#include "photos/photo_batch.h"
#include "service/busy_frame.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kRoleZaznam = Qt::UserRole;
constexpr int kBunkaIkony = 143; // one icon cell of the list, across and down

const QString kNepodporovanyFormat = QStringLiteral("Tento formát fotky není podporovaný.");
const QString kFotkaNenalezena = QStringLiteral("Zdrojová fotka nebyla nalezena.");

// What a screen reader says of a thumbnail: the file and the photo's size.
QString pristupnyPopis(const FotkaZaznam& zaznam) {
    return QFileInfo(zaznam.Soubor).fileName() + QStringLiteral(", ") + zaznam.Rozmery;
}

} // namespace

// --- The list and its records --------------------------------------------------

int THlavniForm::pocetFotek() const {
    return VyberFotekSeznam->count();
}

QListWidgetItem* THlavniForm::polozka(int index) const {
    return (index >= 0 && index < pocetFotek()) ? VyberFotekSeznam->item(index) : nullptr;
}

FotkaZaznam THlavniForm::zaznamFotky(int index) const {
    const QListWidgetItem* p = polozka(index);
    return p ? p->data(kRoleZaznam).value<FotkaZaznam>() : FotkaZaznam{};
}

QList<QListWidgetItem*> THlavniForm::vybranePolozkyPodleIndexu() const {
    QList<QListWidgetItem*> vybrane = VyberFotekSeznam->selectedItems();
    std::sort(vybrane.begin(), vybrane.end(), [this](QListWidgetItem* a, QListWidgetItem* b) {
        return VyberFotekSeznam->row(a) < VyberFotekSeznam->row(b);
    });
    return vybrane;
}

void THlavniForm::PridejFotku(const QString& cesta) {
    photos::PripravaSeznamu priprava(QStringList{cesta});
    pridejPripravenou(cesta, priprava);
}

// The photo is read by `priprava`, possibly while earlier photos were being
// added; the window lets its events run while it waits.
void THlavniForm::pridejPripravenou(const QString& cesta, photos::PripravaSeznamu& priprava) {
    seams_.cursor.setHourglass(true);
    setStatusText(QStringLiteral("Načítám fotku : ") + cesta);
    seams_.pump.processPendingEvents();

    const photos::FotkaNaSeznamu fotka =
        priprava.dalsi([this] { seams_.pump.processPendingEvents(); });
    if (!fotka.nactena) {
        zobrazChybu(kNepodporovanyFormat);
        setStatusText(QString());
        seams_.cursor.setHourglass(false);
        return;
    }
    FotkaZaznam zaznam{photos::textRozmeru(fotka.sirka, fotka.vyska, 0), cesta, 0};

    setStatusText(QStringLiteral("Vytvářím náhled : ") + cesta);
    seams_.pump.processPendingEvents();

    VyberFotekNahledy.append(QPixmap::fromImage(fotka.nahled));

    auto* nova = new QListWidgetItem(QIcon(VyberFotekNahledy.last()), QString());
    nova->setData(kRoleZaznam, QVariant::fromValue(zaznam));
    VyberFotekSeznam->addItem(nova);
    nova->setData(Qt::ToolTipRole, VyberFotekSeznamInfoTip(pocetFotek() - 1));
    nova->setData(Qt::AccessibleTextRole, pristupnyPopis(zaznam));

    VyberFotekSeznamInfo->hide();
    VyberFotekTlacitkoNext->setEnabled(true);
    VyberFotekTlacitkoNext->setFocus();
    setStatusText(texty::kFotkyPripraveny);
    posunSeznamNaNovyRadek();
    seams_.cursor.setHourglass(false);
}

// Adds the photos in order; together they are one batch of photo work, read
// ahead of the list. Once the program is ending, the rest is left unread.
void THlavniForm::pridejFotky(const QStringList& cesty) {
    const int predtim = pocetFotek();
    {
        const photos::PhotoBatch davka;
        photos::PripravaSeznamu priprava(cesty);
        for (const QString& cesta : cesty) {
            if (seams_.application.quitRequested())
                break;
            pridejPripravenou(cesta, priprava);
        }
    }
    vyberNove(predtim);
}

// The photos just added become the selection, the last of them the current
// photo: Delete or a turn then acts on what the user has just seen come in,
// never on photos scrolled out of view.
void THlavniForm::vyberNove(int prvni) {
    if (prvni >= pocetFotek())
        return;
    QItemSelection nove(VyberFotekSeznam->model()->index(prvni, 0),
                        VyberFotekSeznam->model()->index(pocetFotek() - 1, 0));
    QItemSelectionModel* vyber = VyberFotekSeznam->selectionModel();
    vyber->select(nove, QItemSelectionModel::ClearAndSelect);
    vyber->setCurrentIndex(VyberFotekSeznam->model()->index(pocetFotek() - 1, 0),
                           QItemSelectionModel::NoUpdate);
}

// Scrolls down by one icon row for every full row of photos, so the row of
// the new photo comes into view; the list stops at its end.
void THlavniForm::posunSeznamNaNovyRadek() {
    const int sloupcu = VyberFotekSeznam->width() / kBunkaIkony;
    if (sloupcu <= 0)
        return;
    const int radku = pocetFotek() / sloupcu;
    VyberFotekSeznam->doItemsLayout();
    QScrollBar* posuvnik = VyberFotekSeznam->verticalScrollBar();
    posuvnik->setValue(posuvnik->value() + radku * kBunkaIkony);
}

void THlavniForm::OdeberFotku(int index) {
    QListWidgetItem* p = polozka(index);
    if (!p)
        return;
    delete VyberFotekSeznam->takeItem(index); // the record goes with its item
    VyberFotekSeznam->doItemsLayout();
    if (pocetFotek() == 0) {
        VyberFotekSeznamInfo->show();
        VyberFotekTlacitkoNext->setEnabled(false);
        setStatusText(QString());
    }
}

void THlavniForm::OtocFotku(int index, int smer) {
    QListWidgetItem* p = polozka(index);
    if (!p || (smer != 1 && smer != -1))
        return;
    FotkaZaznam zaznam = p->data(kRoleZaznam).value<FotkaZaznam>();
    const int otoceni = photos::pootoc(zaznam.Otoceni, smer);

    // Every turn reads the photo afresh: the file may have changed or gone.
    const photos::FotkaNaSeznamu fotka = photos::nactiNaSeznam(zaznam.Soubor, otoceni);
    if (!fotka.nactena) {
        zobrazChybu(kFotkaNenalezena);
        OdeberFotku(index);
        return;
    }
    zaznam.Rozmery = photos::textRozmeru(fotka.sirka, fotka.vyska, otoceni);
    zaznam.Otoceni = otoceni;

    VyberFotekNahledy.append(QPixmap::fromImage(fotka.nahled));
    p->setData(kRoleZaznam, QVariant::fromValue(zaznam));
    p->setData(Qt::ToolTipRole, VyberFotekSeznamInfoTip(index));
    p->setData(Qt::AccessibleTextRole, pristupnyPopis(zaznam));
    p->setIcon(QIcon(VyberFotekNahledy.last()));
}

// --- Handlers --------------------------------------------------------------------

void THlavniForm::VyberFotekTlacitkoPridatClick() {
    if (!jePripraven() || !krokZobrazen(KrokVyberFotek))
        return;
    const platform::OpenFilesOptions dialog{
        QStringLiteral("Vyberte fotky, které chcete nahrát na server"),
        {{QStringLiteral("Podporované formáty (gif,bmp,jpg,png,tif,heic,heif,avif,webp)"),
          {"*.gif", "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.tif", "*.jpe", "*.jfif", "*.tiff",
           "*.dib", "*.heic", "*.heif", "*.hif", "*.avif", "*.avifs", "*.webp"}},
         {QStringLiteral("Všechny soubory"), {"*.*"}}}};
    const QStringList soubory = seams_.fileDialogs.openFiles(dialog);
    if (soubory.isEmpty())
        return;
    UzamkniOvladani();
    pridejFotky(soubory);
    OdemkniOvladani();
    VyberFotekSeznam->setFocus();
}

void THlavniForm::PrijmiPretazeneSoubory(const QStringList& cesty) {
    if (!jePripraven())
        return;
    if (!KrokVyberFotek->isVisible()) {
        zobrazChybu(QStringLiteral("Nyní nelze přidávat fotky."));
        return;
    }
    UzamkniOvladani();
    pridejFotky(cesty);
    OdemkniOvladani();
}

void THlavniForm::VyberFotekTlacitkoOdebratClick() {
    if (!jePripraven() || !krokZobrazen(KrokVyberFotek))
        return;
    for (QListWidgetItem* p : vybranePolozkyPodleIndexu())
        OdeberFotku(VyberFotekSeznam->row(p));
}

void THlavniForm::VyberFotekSeznamKeyDown(int klavesa) {
    // A list that is not showing removes nothing, whatever keys reach it.
    if (klavesa == Qt::Key_Delete && jePripraven() && krokZobrazen(KrokVyberFotek))
        VyberFotekTlacitkoOdebratClick();
}

void THlavniForm::VyberFotekSeznamSelectItem(bool vybrana) {
    VyberFotekTlacitkoOdebrat->setEnabled(vybrana);
    VyberFotekTlacitkoVlevo->setEnabled(vybrana);
    VyberFotekTlacitkoVpravo->setEnabled(vybrana);
}

QString THlavniForm::VyberFotekSeznamInfoTip(int index) const {
    return zaznamFotky(index).Rozmery;
}

void THlavniForm::VyberFotekTlacitkoOtocitClick(QPushButton* odesilatel) {
    if (!jePripraven() || !krokZobrazen(KrokVyberFotek) ||
        VyberFotekSeznam->selectedItems().isEmpty())
        return;
    const int smer = odesilatel->property("Tag").toInt();
    seams_.cursor.setHourglass(true);
    setStatusText(QStringLiteral("Otáčím vybrané fotky ..."));
    UzamkniOvladani();
    seams_.pump.processPendingEvents();
    {
        const photos::PhotoBatch davka;
        for (QListWidgetItem* p : vybranePolozkyPodleIndexu())
            OtocFotku(VyberFotekSeznam->row(p), smer);
    }
    OdemkniOvladani();
    seams_.cursor.setHourglass(false);
    setStatusText(texty::kFotkyPripraveny);
    VyberFotekSeznam->setFocus();
}

void THlavniForm::VyberFotekTlacitkoNextClick() {
    if (!jePripraven() || !krokZobrazen(KrokVyberFotek))
        return;
    if (pocetFotek() == 0) {
        zobrazChybu(QStringLiteral("Nejprve musí být vybrány fotky,\n"
                                   "které se budou odesílat na server."));
        return;
    }
    // The login, the figures and both lists are one piece of work: nothing
    // the user does meanwhile runs in between.
    const BusyState zaneprazdneno(*this);
    if (Stav.Sessid.isEmpty()) {
        zobrazChybu(QStringLiteral("Pro odesílání fotek na server\nse musíte nejprve přihlásit."));
        if (!PrihlasUzivatele(-1))
            return;
    }
    NactiDatovyLimit();
    if (seams_.application.quitRequested())
        return;
    if (Stav.DatovyLimitCelkem == -1)
        return;
    if (Stav.DatovyLimitPreneseno >= Stav.DatovyLimitCelkem) {
        const platform::Message otazka{
            QStringLiteral("Bylo nahráno velké množství fotek a\n"
                           "datový limit pro toto období již byl překročen.\n"
                           "Chcete získat více informací?"),
            QStringLiteral("Upozornění"), platform::MessageIcon::Information,
            platform::MessageButtons::YesNo};
        if (seams_.messages.show(otazka) == platform::MessageAnswer::Yes)
            OtevriOdkaz(5);
        return;
    }
    Stav.PocetFotek = pocetFotek();
    NactiAlba();
    // A program that is ending stops here, without a word: nothing more is asked of the service.
    if (seams_.application.quitRequested())
        return;
    NactiKategorie();
    if (seams_.application.quitRequested())
        return;
    ZobrazKrok(KrokPopsaniFotek);
}

// --- Wiring ------------------------------------------------------------------------

void THlavniForm::pripojUdalostiVyberu() {
    pripoj(VyberFotekTlacitkoPridat, &QPushButton::clicked,
           &THlavniForm::VyberFotekTlacitkoPridatClick);
    pripoj(VyberFotekTlacitkoOdebrat, &QPushButton::clicked,
           &THlavniForm::VyberFotekTlacitkoOdebratClick);
    for (QPushButton* otocit : {VyberFotekTlacitkoVlevo, VyberFotekTlacitkoVpravo})
        pripoj(otocit, &QPushButton::clicked,
               [this, otocit] { VyberFotekTlacitkoOtocitClick(otocit); });
    pripoj(VyberFotekTlacitkoNext, &QPushButton::clicked,
           &THlavniForm::VyberFotekTlacitkoNextClick);
    pripoj(
        VyberFotekSeznam->selectionModel(), &QItemSelectionModel::selectionChanged,
        [this](const QItemSelection& vybrane) { VyberFotekSeznamSelectItem(!vybrane.isEmpty()); });
    VyberFotekSeznam->installEventFilter(this);
}

bool THlavniForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VyberFotekSeznam && event->type() == QEvent::KeyPress) {
        const int klavesa = static_cast<QKeyEvent*>(event)->key();
        if (klavesa == Qt::Key_Delete) {
            VyberFotekSeznamKeyDown(klavesa);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void THlavniForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void THlavniForm::dropEvent(QDropEvent* event) {
    QStringList cesty;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            cesty.append(url.toLocalFile());
    event->acceptProposedAction();
    // Decoding waits until the drop has ended: the program the files came
    // from must not wait for two hundred photos to decode.
    pozdeji([this, cesty] { PrijmiPretazeneSoubory(cesty); });
}
