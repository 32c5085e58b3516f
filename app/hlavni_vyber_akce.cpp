// The choose-photos step at work: adding, removing and turning photos, and
// the checks of "Pokračovat >".
#include "app/hlavni.h"
#include "app/list_item_roles.h"
#include "app/status_texts.h"
#include "journal/journal_texts.h"
#include "photos/list_preparation.h"
#include "photos/photo_batch.h"
#include "platform/shell/desktop_places.h"
#include "service/busy_frame.h"
#include "service/service_texts.h"

#include <QDir>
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
// More names than this would make the box taller than a screen.
constexpr int kNejviceJmen = 20;
// The settings value of the folder where the user last chose photos.
const QString kSlozkaFotek = QStringLiteral("slozka_fotek");

// The name the user knows the file by; a folder given with a slash at its end
// has no file name of its own.
QString jmenoSouboru(const QString& cesta) {
    const QString jmeno = QFileInfo(cesta).fileName();
    return jmeno.isEmpty() ? QDir::toNativeSeparators(cesta) : jmeno;
}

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

QList<QPixmap> THlavniForm::nahledy() const {
    QList<QPixmap> pixmapy;
    for (const ThumbnailPixmaps& nahled : VyberFotekNahledy)
        pixmapy.append(nahled.forRatio(devicePixelRatioF()));
    return pixmapy;
}

// Every screen's, not only the one the window is on now: moved to another, the
// window finds its thumbnails made for it.
QList<double> THlavniForm::pomeryNahledu() const {
    return screenPixelRatios(this);
}

void THlavniForm::PridejFotku(const QString& cesta) {
    photos::ListPreparation priprava(QStringList{cesta}, pomeryNahledu());
    if (!pridejPripravenou(cesta, 0, priprava))
        ohlasOdmitnute({cesta});
}

// The photo is read by `priprava`, possibly while earlier photos were being
// added; the window lets its events run while it waits.
bool THlavniForm::pridejPripravenou(const QString& cesta, int otoceni,
                                    photos::ListPreparation& priprava) {
    seams_.cursor.setHourglass(true);
    setStatusText(QStringLiteral("Načítám fotku : ") + cesta);
    seams_.pump.processPendingEvents();

    const photos::ListPhoto fotka = priprava.dalsi([this] { seams_.pump.processPendingEvents(); });
    if (!fotka.nactena) {
        setStatusText(QString());
        seams_.cursor.setHourglass(false);
        return false;
    }
    FotkaZaznam zaznam{photos::textRozmeru(fotka.sirka, fotka.vyska, otoceni), cesta, otoceni};

    setStatusText(QStringLiteral("Vytvářím náhled : ") + cesta);
    seams_.pump.processPendingEvents();

    VyberFotekNahledy.append(ThumbnailPixmaps(fotka.nahled, fotka.dalsiNahledy));

    auto* nova = new QListWidgetItem(VyberFotekNahledy.last().icon(), QString());
    nova->setData(kRoleZaznam, QVariant::fromValue(zaznam));
    nova->setData(list_item_roles::kRoleOtisk, fotka.otisk);
    nova->setData(list_item_roles::kRoleNahled, int(VyberFotekNahledy.size() - 1));
    VyberFotekSeznam->addItem(nova);
    denik_.change(journal::Change::add({journal::Photo{cesta, otoceni}}));
    nova->setData(Qt::ToolTipRole, VyberFotekSeznamInfoTip(pocetFotek() - 1));
    nova->setData(Qt::AccessibleTextRole, pristupnyPopis(zaznam));

    VyberFotekSeznamInfo->hide();
    VyberFotekTlacitkoNext->setEnabled(true);
    VyberFotekTlacitkoNext->setFocus();
    setStatusText(status_texts::kFotkyPripraveny);
    posunSeznamNaNovyRadek();
    seams_.cursor.setHourglass(false);
    return true;
}

// Adds the photos in order; together they are one batch of photo work, read
// ahead of the list. Once the program is ending, the rest is left unread.
// The files that are no photos are named in one message at the end, not in
// a box each.
void THlavniForm::pridejFotky(const QStringList& cesty) {
    QList<photos::ListPreparation::Photo> fotky;
    for (const QString& cesta : cesty)
        fotky.append({cesta, 0});
    const QStringList odmitnute = pridejFotkySOtocenim(fotky);
    if (!odmitnute.isEmpty() && !seams_.application.quitRequested())
        ohlasOdmitnute(odmitnute);
}

// The journal is written once, when the batch is in.
QStringList THlavniForm::pridejFotkySOtocenim(const QList<photos::ListPreparation::Photo>& fotky) {
    const int predtim = pocetFotek();
    QStringList odmitnute;
    {
        const JournalBatch jedenZapis(*this);
        const photos::PhotoBatch davka;
        photos::ListPreparation priprava(fotky, pomeryNahledu());
        for (const photos::ListPreparation::Photo& fotka : fotky) {
            if (seams_.application.quitRequested())
                break;
            if (!pridejPripravenou(fotka.cesta, fotka.otoceni, priprava))
                odmitnute.append(fotka.cesta);
        }
    }
    makeLastNewCurrent(predtim);
    oznacOdeslane();
    return odmitnute;
}

// An add selects nothing: what the user selected stays as it was, so Delete
// or a turn acts only on photos the user chose. The last new photo becomes
// the current one, where the keyboard goes on from.
void THlavniForm::makeLastNewCurrent(int prvni) {
    if (prvni >= pocetFotek())
        return;
    VyberFotekSeznam->selectionModel()->setCurrentIndex(
        VyberFotekSeznam->model()->index(pocetFotek() - 1, 0), QItemSelectionModel::NoUpdate);
}

void THlavniForm::ohlasOdmitnute(const QStringList& cesty) {
    if (cesty.size() == 1) {
        zobrazChybu(kNepodporovanyFormat + QStringLiteral("\nSoubor nebyl přidán: ") +
                    jmenoSouboru(cesty.first()));
        return;
    }
    QStringList radky{kNepodporovanyFormat, QStringLiteral("Tyto soubory nebyly přidány:")};
    for (const QString& cesta : cesty.first(std::min<qsizetype>(cesty.size(), kNejviceJmen)))
        radky.append(jmenoSouboru(cesta));
    if (cesty.size() > kNejviceJmen)
        radky.append(QStringLiteral("… a další soubory (celkem %1)").arg(cesty.size()));
    zobrazChybu(radky.join(QLatin1Char('\n')));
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
    denik_.change(journal::Change::remove(index));
    poOdebrani();
}

// Laying the list out again costs as much as the list is long: once for
// them all, not once a photo.
void THlavniForm::odeberPrvniFotky(int pocet) {
    const JournalBatch jedenZapis(*this);
    for (int k = 0; k < pocet && pocetFotek() > 0; ++k) {
        delete VyberFotekSeznam->takeItem(0);
        denik_.change(journal::Change::remove(0));
    }
    poOdebrani();
}

void THlavniForm::poOdebrani() {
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
    const photos::ListPhoto fotka = photos::nactiNaSeznam(zaznam.Soubor, otoceni, pomeryNahledu());
    if (!fotka.nactena) {
        zobrazChybu(kFotkaNenalezena);
        OdeberFotku(index);
        return;
    }
    zaznam.Rozmery = photos::textRozmeru(fotka.sirka, fotka.vyska, otoceni);
    zaznam.Otoceni = otoceni;

    VyberFotekNahledy.append(ThumbnailPixmaps(fotka.nahled, fotka.dalsiNahledy));
    p->setData(kRoleZaznam, QVariant::fromValue(zaznam));
    p->setData(Qt::ToolTipRole, VyberFotekSeznamInfoTip(index));
    p->setData(Qt::AccessibleTextRole, pristupnyPopis(zaznam));
    p->setIcon(VyberFotekNahledy.last().icon());
    p->setData(list_item_roles::kRoleNahled, int(VyberFotekNahledy.size() - 1));
    denik_.change(journal::Change::turn(index, otoceni));
}

// --- Handlers --------------------------------------------------------------------

void THlavniForm::VyberFotekTlacitkoPridatClick() {
    if (!krokZobrazen(KrokVyberFotek))
        return;
    const platform::OpenFilesOptions dialog{
        QStringLiteral("Vyberte fotky, které chcete nahrát na server"),
        {{QStringLiteral("Podporované formáty (gif,bmp,jpg,png,tif,heic,heif,avif,webp)"),
          {"*.gif", "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.tif", "*.jpe", "*.jfif", "*.tiff",
           "*.dib", "*.heic", "*.heif", "*.hif", "*.avif", "*.avifs", "*.webp"}},
         {QStringLiteral("Všechny soubory"), {"*.*"}}},
        slozkaVyberuFotek()};
    const QStringList soubory = seams_.fileDialogs.openFiles(dialog);
    if (soubory.isEmpty())
        return;
    nastaveni_.writeText(QString(), kSlozkaFotek, QFileInfo(soubory.first()).absolutePath());
    UzamkniOvladani();
    pridejFotky(soubory);
    OdemkniOvladani();
    VyberFotekSeznam->setFocus();
}

// Where the user last chose photos; the first time the pictures folder of
// the desktop (as `xdg-user-dir PICTURES` names it), else the home folder.
// A folder that has gone since is passed over.
QString THlavniForm::slozkaVyberuFotek() const {
    const QString naposledy = nastaveni_.readText(QString(), kSlozkaFotek);
    if (!naposledy.isEmpty() && QFileInfo(naposledy).isDir())
        return naposledy;
    const platform::DesktopPlaces mista = platform::desktopPlaces();
    return QFileInfo(mista.pictures).isDir() ? mista.pictures : mista.home;
}

// From outside the window's own handlers as well (the desktop hands files
// over): a user action like any other, held back while input is.
void THlavniForm::PrijmiPretazeneSoubory(const QStringList& cesty) {
    runAsUserAction(
        this, [this, cesty] { addDroppedFiles(cesty); }, ukazChybuOkna());
}

void THlavniForm::addDroppedFiles(const QStringList& cesty) {
    if (!KrokVyberFotek->isVisible()) {
        zobrazChybu(QStringLiteral("Nyní nelze přidávat fotky."));
        return;
    }
    UzamkniOvladani();
    pridejFotky(cesty);
    OdemkniOvladani();
}

void THlavniForm::VyberFotekTlacitkoOdebratClick() {
    if (!krokZobrazen(KrokVyberFotek))
        return;
    const JournalBatch jedenZapis(*this);
    for (QListWidgetItem* p : vybranePolozkyPodleIndexu())
        OdeberFotku(VyberFotekSeznam->row(p));
}

void THlavniForm::VyberFotekSeznamKeyDown(int klavesa) {
    // A list that is not showing removes nothing, whatever keys reach it.
    if (klavesa == Qt::Key_Delete && krokZobrazen(KrokVyberFotek))
        VyberFotekTlacitkoOdebratClick();
}

void THlavniForm::VyberFotekSeznamSelectItem(bool vybrana) {
    VyberFotekTlacitkoOdebrat->setEnabled(vybrana);
    VyberFotekTlacitkoVlevo->setEnabled(vybrana);
    VyberFotekTlacitkoVpravo->setEnabled(vybrana);
}

QString THlavniForm::VyberFotekSeznamInfoTip(int index) const {
    const QListWidgetItem* p = polozka(index);
    QString tip = zaznamFotky(index).Rozmery;
    if (!p)
        return tip;
    if (p->data(list_item_roles::kRoleMoznaNaSluzbe).toBool())
        tip += QLatin1Char('\n') + journal_texts::kTipMoznaNaSluzbe;
    const QDateTime odeslano = p->data(list_item_roles::kRoleOdeslano).toDateTime();
    if (odeslano.isValid())
        tip += QLatin1Char('\n') +
               journal_texts::tipOdeslano(
                   QLocale::system().toString(odeslano.toLocalTime(), QLocale::ShortFormat),
                   p->data(list_item_roles::kRoleDoAlba).toBool());
    return tip;
}

void THlavniForm::VyberFotekTlacitkoOtocitClick(QPushButton* odesilatel) {
    if (!krokZobrazen(KrokVyberFotek) || VyberFotekSeznam->selectedItems().isEmpty())
        return;
    const int smer = odesilatel->property("Tag").toInt();
    seams_.cursor.setHourglass(true);
    setStatusText(QStringLiteral("Otáčím vybrané fotky ..."));
    UzamkniOvladani();
    seams_.pump.processPendingEvents();
    {
        const JournalBatch jedenZapis(*this);
        const photos::PhotoBatch davka;
        for (QListWidgetItem* p : vybranePolozkyPodleIndexu())
            OtocFotku(VyberFotekSeznam->row(p), smer);
    }
    oznacOdeslane();
    OdemkniOvladani();
    seams_.cursor.setHourglass(false);
    setStatusText(status_texts::kFotkyPripraveny);
    VyberFotekSeznam->setFocus();
}

void THlavniForm::VyberFotekTlacitkoNextClick() {
    if (!krokZobrazen(KrokVyberFotek))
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
        if (!PrihlasUzivatele())
            return;
    }
    const bool limitNacten = NactiDatovyLimit();
    if (seams_.application.quitRequested())
        return;
    // A fetch that has said why it failed ends the step here: the lists would
    // only fail the same way, each with a message of its own.
    if (!limitNacten && selhaniRelaceOznameno())
        return;
    if (Stav.DatovyLimitCelkem == -1) {
        // The service answered without the figures, and nothing has said so.
        if (!limitNacten && !Stav.Sessid.isEmpty())
            zobrazChybu(kDataLimitUnreadable);
        return;
    }
    if (Stav.DatovyLimitPreneseno >= Stav.DatovyLimitCelkem) {
        const platform::Message otazka{
            QStringLiteral("Bylo nahráno velké množství fotek a\n"
                           "datový limit pro toto období již byl překročen.\n"
                           "Chcete získat více informací?"),
            QStringLiteral("Upozornění"), platform::MessageIcon::Information,
            platform::MessageButtons::YesNo};
        if (seams_.messages.show(otazka) == platform::MessageAnswer::Yes)
            OtevriOdkaz(PageKind::BrowserUpload);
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
        VyberFotekSeznam->selectionModel(), &QItemSelectionModel::selectionChanged, kInAnyState,
        [this](const QItemSelection& vybrane) { VyberFotekSeznamSelectItem(!vybrane.isEmpty()); });
    VyberFotekSeznam->installEventFilter(this);
}

bool THlavniForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VyberFotekSeznam && event->type() == QEvent::KeyPress) {
        const int klavesa = static_cast<QKeyEvent*>(event)->key();
        if (klavesa == Qt::Key_Delete) {
            runAsUserAction(
                VyberFotekSeznam, [this, klavesa] { VyberFotekSeznamKeyDown(klavesa); },
                ukazChybuOkna());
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
    pozdeji([this, cesty] { addDroppedFiles(cesty); });
}
