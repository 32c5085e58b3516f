// The journal of the work under way: every change of the list, of the describe
// step's choices and of each photo of a run told to the journal's keeper,
// offered back at the next start after an unclean end, and removed by a clean
// one (but for the descriptions still due). Only descriptions go out again for
// photos the service already holds; a photo that may be there is sent again
// only after the user's yes.
#include "app/hlavni.h"
#include "app/list_item_roles.h"
#include "app/widgets/choice_combo.h"
#include "journal/journal_texts.h"
#include "journal/sent_history.h"
#include "photos/list_preparation.h"
#include "upload/due_description.h"
#include "upload/upload_requests.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

namespace {

// A describe-step box holds the choice restored from the journal as its only
// item until the list is fetched: the fetch selects it again by its name.
void predvyber(QComboBox& box, const std::optional<journal::Choice>& volba) {
    if (!volba || box.count() > 0)
        return;
    box.addItem(volba->name, QVariant::fromValue<qint32>(volba->id));
    box.setCurrentIndex(0);
}

// A disc in the top right corner of a thumbnail, with a white rim.
QRectF kruhZnacky(QPainter& malir, const QPixmap& nahled, const QColor& barva) {
    const qreal prumer = 26;
    const QRectF kruh(nahled.width() / nahled.devicePixelRatio() - prumer - 2, 2, prumer, prumer);
    malir.setRenderHint(QPainter::Antialiasing);
    malir.setPen(QPen(Qt::white, 2));
    malir.setBrush(barva);
    malir.drawEllipse(kruh);
    return kruh;
}

// The thumbnail of a photo sent before: a green disc with a white tick, drawn
// in the thumbnail's own device pixels.
QPixmap sOznacenim(const QPixmap& nahled) {
    QPixmap oznaceny = nahled;
    QPainter malir(&oznaceny);
    const QRectF kruh = kruhZnacky(malir, oznaceny, QColor(0x2e, 0x8b, 0x3a));
    QPainterPath fajfka;
    fajfka.moveTo(kruh.left() + 7, kruh.center().y() + 1);
    fajfka.lineTo(kruh.left() + 11.5, kruh.bottom() - 8);
    fajfka.lineTo(kruh.right() - 6.5, kruh.top() + 8);
    malir.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    malir.setBrush(Qt::NoBrush);
    malir.drawPath(fajfka);
    return oznaceny;
}

// The thumbnail of a photo maybe on the service: an amber disc with a white
// question mark, where a photo sent before has its tick; in the same pixels.
QPixmap sOtaznikem(const QPixmap& nahled) {
    QPixmap oznaceny = nahled;
    QPainter malir(&oznaceny);
    const QRectF kruh = kruhZnacky(malir, oznaceny, QColor(0xd9, 0x7a, 0x00));
    QFont pismo = malir.font();
    pismo.setBold(true);
    pismo.setPixelSize(18);
    malir.setFont(pismo);
    malir.setPen(Qt::white);
    malir.drawText(kruh, Qt::AlignCenter, QStringLiteral("?"));
    return oznaceny;
}

std::optional<journal::Choice> volbaBoxu(const QComboBox& box) {
    const std::optional<qint32> id = selectedIdentifier(box);
    if (!id)
        return std::nullopt;
    return journal::Choice{*id, box.currentText()};
}

} // namespace

// --- Writing ------------------------------------------------------------------

journal::Choices THlavniForm::volbyPopisu() const {
    return {volbaBoxu(*PopsaniFotekAlbum), volbaBoxu(*PopsaniFotekKategorie),
            PopsaniFotekTagy->text()};
}

void THlavniForm::zapisVolby() {
    const journal::Choices volby = volbyPopisu();
    if (volby != denik_.state().choices)
        denik_.change(journal::Change::choose(volby));
}

// Said once: a journal that cannot be kept now will not be kept later
// either, and the user needs to hear it only the first time.
void THlavniForm::ohlasNelzeUkladat(const QString& proc) {
    if (std::exchange(chybaDenikuOhlasena_, true))
        return;
    seams_.messages.show({journal_texts::nelzeUkladat(proc), journal_texts::kUpozorneni,
                          platform::MessageIcon::Warning, platform::MessageButtons::Ok});
}

void THlavniForm::ukonciDenikCiste() {
    denik_.endCleanly();
}

// --- The run's photos -----------------------------------------------------------

void THlavniForm::fotkaMoznaNaSluzbe(int index, qint64 znacka) {
    QListWidgetItem* p = polozka(index);
    if (!p)
        return;
    p->setData(list_item_roles::kRoleMoznaNaSluzbe, true);
    ukazZnacky(index);
    denik_.change(journal::Change::uploadDoneAsked(index, {znacka, vybraneIdAlba().value_or(0)}));
    // On the disk before the request leaves: a kill from here on finds the
    // photo maybe on the service.
    denik_.flush();
}

void THlavniForm::fotkaNeniNaSluzbe(int index) {
    QListWidgetItem* p = polozka(index);
    if (!p)
        return;
    p->setData(list_item_roles::kRoleMoznaNaSluzbe, QVariant());
    ukazZnacky(index);
    denik_.change(journal::Change::notOnService(index));
}

void THlavniForm::fotkaPotvrzena(int index, const upload_requests::PhotoDescription& popis,
                                 const QByteArray& otisk) {
    QListWidgetItem* p = polozka(index);
    if (!p)
        return;
    p->setData(list_item_roles::kRoleMoznaNaSluzbe, QVariant());
    ukazZnacky(index);
    // The bytes sent, not the file as it was when added: it may have changed.
    if (journal::SentHistory* h = historie())
        h->record(otisk, popis.idAlba, QDateTime::currentDateTimeUtc());
    denik_.change(journal::Change::confirmed(
        index, journal::Description{popis.idFotky, popis.idAlba, popis.idKategorie, popis.tagy,
                                    popis.nazev, popis.komentar}));
    // On the disk before anything else goes out for the photo: a kill from
    // here on finds it held by the service.
    denik_.flush();
}

void THlavniForm::fotkaPopsana(int index) {
    if (!polozka(index))
        return;
    denik_.change(journal::Change::described(index));
    // At once too: the next photo's preparation may be long, and a kill in it
    // would send this description again.
    denik_.flush();
}

// --- At the start ----------------------------------------------------------------

void THlavniForm::ObnovSeznam() {
    if (!souborDeniku_)
        return;
    const QString ucet = Stav.Prezdivka;
    // Without an account the journal cannot be told apart from another's.
    if (ucet.isEmpty()) {
        souborDeniku_.reset();
        return;
    }
    // While another program runs, its journal is its own: this one keeps
    // none, leaves that one alone, and says so.
    QString chyba;
    if (const journal::Journal::Claim zabrani = souborDeniku_->claim(&chyba);
        zabrani != journal::Journal::Claim::Taken) {
        souborDeniku_.reset();
        ohlasNelzeUkladat(zabrani == journal::Journal::Claim::HeldByAnotherProgram
                              ? journal_texts::kBeziJinaKopie
                              : chyba);
        return;
    }

    journal::Snapshot zacatek = denik_.state();
    zacatek.account = ucet;
    const journal::Found nalez = souborDeniku_->find(ucet);
    std::optional<journal::RestorePlan> plan;
    if (nalez.kind == journal::Found::Kind::Restorable)
        plan = journal::planRestore(nalez.snapshot);
    if (nalez.kind == journal::Found::Kind::SetAside) {
        seams_.messages.show({journal_texts::odlozeno(nalez, ucet), journal_texts::kUpozorneni,
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok});
        plan.reset();
    } else if (plan && plan->isEmpty()) {
        souborDeniku_->remove(); // every photo was sent and described
        plan.reset();
    } else if (plan) {
        const platform::Message otazka{journal_texts::otazkaObnoveni(*plan),
                                       journal_texts::kUpozorneni, platform::MessageIcon::Warning,
                                       platform::MessageButtons::YesNo};
        if (seams_.messages.show(otazka) != platform::MessageAnswer::Yes) {
            souborDeniku_->remove();
            plan.reset();
        }
    }
    if (!plan) {
        denik_.open(std::move(souborDeniku_), zacatek);
        return;
    }

    zacatek.due = plan->due;
    zacatek.choices = nalez.snapshot.choices;
    denik_.open(std::move(souborDeniku_), zacatek);
    QStringList nevracene;
    {
        const JournalBatch jedenZapis(*this);
        predvyber(*PopsaniFotekAlbum, nalez.snapshot.choices.album);
        predvyber(*PopsaniFotekKategorie, nalez.snapshot.choices.category);
        PopsaniFotekTagy->setText(nalez.snapshot.choices.keywords);
        QList<photos::ListPreparation::Photo> fotky;
        for (const journal::Photo& fotka : plan->toList)
            fotky.append({fotka.path, fotka.turns});
        // Read as any photo added: the same loader and the same checks.
        const int predtim = pocetFotek();
        nevracene = pridejFotkySOtocenim(fotky);
        oznacObnovene(predtim, plan->toList);
    }
    if (!nevracene.isEmpty() && !seams_.application.quitRequested())
        seams_.messages.show({journal_texts::nevraceneFotky(nevracene), journal_texts::kUpozorneni,
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok});
    posliDluznePopisy();
}

// The photos the restore put back from `prvni` on are `obnovene` in order,
// less those whose files could not be read: those maybe on the service are
// so again, on the list and in the journal.
void THlavniForm::oznacObnovene(int prvni, const QList<journal::Photo>& obnovene) {
    qsizetype j = 0;
    for (int i = prvni; i < pocetFotek(); ++i) {
        const QString cesta = zaznamFotky(i).Soubor;
        while (j < obnovene.size() && obnovene[j].path != cesta)
            ++j;
        if (j == obnovene.size())
            return;
        if (const std::optional<journal::UploadDoneAsked>& dotaz = obnovene[j].uploadDoneAsked) {
            polozka(i)->setData(list_item_roles::kRoleMoznaNaSluzbe, true);
            ukazZnacky(i);
            denik_.change(journal::Change::uploadDoneAsked(i, *dotaz));
        }
        ++j;
    }
}

// The descriptions of photos the service confirmed before the program ended
// or a run stopped, each the very request their run would have sent; one
// accepted leaves the journal at once. Each waits for the account that sent
// its photo.
bool THlavniForm::posliDluznePopisy() {
    const auto tohotoUctu = [this](const journal::DueDescription& d) {
        return d.account == Stav.Prezdivka;
    };
    const QList<journal::DueDescription>& dluzne = denik_.state().due;
    if (std::none_of(dluzne.cbegin(), dluzne.cend(), tohotoUctu))
        return true;
    if (!PrihlasUzivatele())
        return false;
    QStringList odmitnute;
    bool bezOdpovedi = false;
    for (qsizetype k = 0; k < denik_.state().due.size() && !seams_.application.quitRequested();) {
        const journal::DueDescription dluzny = denik_.state().due[k];
        if (!tohotoUctu(dluzny)) {
            ++k;
            continue;
        }
        const journal::Description& d = dluzny.description;
        const upload_requests::PhotoDescription popis{
            d.photoId,  d.name.value_or(upload_requests::nazevFotky(dluzny.path)),
            d.keywords, d.categoryId,
            d.albumId,  d.comment};
        const TransferResult vysledek =
            posliJenPopis(*Klienti.HTTPuploadpopis, *this, seams_, Stav.Sessid, popis);
        if (!vysledek.succeeded && !popisOdmitnut(vysledek)) {
            bezOdpovedi = true;
            break;
        }
        // Accepted, or refused for good: the user hears of the refusal below.
        if (!vysledek.succeeded)
            odmitnute.append(dluzny.path);
        denik_.change(journal::Change::dueDone(int(k)));
    }
    if (!odmitnute.isEmpty() && !seams_.application.quitRequested())
        zobrazChybu(journal_texts::popisyOdmitnuty(odmitnute));
    if (bezOdpovedi) {
        zobrazChybu(journal_texts::popisyNeodeslany(int(
            std::count_if(denik_.state().due.cbegin(), denik_.state().due.cend(), tohotoUctu))));
        return false;
    }
    return true;
}

// --- Sent before, maybe on the service ------------------------------------------

journal::SentHistory* THlavniForm::historie() {
    if (!denik_.isOpen() || Stav.Prezdivka.isEmpty())
        return nullptr;
    // The account logged in now, whichever it was when the history was read.
    if (!historie_ || historie_->account() != Stav.Prezdivka)
        historie_ = std::make_unique<journal::SentHistory>(denik_.file()->folder(), Stav.Prezdivka);
    return historie_.get();
}

void THlavniForm::sledujUcet() {
    if (Stav.Prezdivka.isEmpty() || Stav.Prezdivka == denik_.state().account)
        return;
    // The photos on the list go to the account logged in now.
    denik_.change(journal::Change::accountIs(Stav.Prezdivka));
    oznacOdeslane();
}

// The badge, tip and screen reader's text of the photo at `index` as its
// roles stand: maybe on the service before sent before.
void THlavniForm::ukazZnacky(int index) {
    QListWidgetItem* p = polozka(index);
    if (!p)
        return;
    const bool mozna = p->data(list_item_roles::kRoleMoznaNaSluzbe).toBool();
    const bool odeslana = p->data(list_item_roles::kRoleOdeslano).toDateTime().isValid();
    const int nahled = p->data(list_item_roles::kRoleNahled).toInt();
    if (nahled >= 0 && nahled < VyberFotekNahledy.size()) {
        const ThumbnailPixmaps& cisty = VyberFotekNahledy[nahled];
        p->setIcon(mozna      ? cisty.mapped(sOtaznikem).icon()
                   : odeslana ? cisty.mapped(sOznacenim).icon()
                              : cisty.icon());
    }
    p->setData(Qt::ToolTipRole, VyberFotekSeznamInfoTip(index));
    const FotkaZaznam zaznam = zaznamFotky(index);
    QString pristupny = QFileInfo(zaznam.Soubor).fileName() + QStringLiteral(", ") + zaznam.Rozmery;
    if (mozna)
        pristupny += journal_texts::kPristupneMoznaNaSluzbe;
    else if (odeslana)
        pristupny += QStringLiteral(", už odesláno");
    p->setData(Qt::AccessibleTextRole, pristupny);
}

void THlavniForm::oznacOdeslane() {
    const std::optional<qint32> album = vybraneIdAlba();
    journal::SentHistory* h = historie();
    for (int i = 0; i < pocetFotek(); ++i) {
        QListWidgetItem* p = polozka(i);
        const QByteArray otisk = p->data(list_item_roles::kRoleOtisk).toByteArray();
        std::optional<QDateTime> kdy;
        if (h && !otisk.isEmpty())
            kdy = album ? h->sentTo(otisk, *album) : h->sentAnywhere(otisk);
        const QDateTime predtim = p->data(list_item_roles::kRoleOdeslano).toDateTime();
        if (!kdy && !predtim.isValid() && !p->data(list_item_roles::kRoleMoznaNaSluzbe).toBool())
            continue;
        p->setData(list_item_roles::kRoleOdeslano, kdy ? QVariant(*kdy) : QVariant());
        p->setData(list_item_roles::kRoleDoAlba, album.has_value());
        ukazZnacky(i);
    }
}

// Photos maybe on the service are asked about first, by name: the user may
// look at the album on the web before answering. "Ne" takes them off the
// list, as it does photos sent before: kept there, they would be asked about
// at every "Dokončit" and come back at every restore.
bool THlavniForm::rozhodniMozna() {
    QList<QListWidgetItem*> mozna;
    QStringList jmena;
    for (int i = 0; i < pocetFotek(); ++i)
        if (polozka(i)->data(list_item_roles::kRoleMoznaNaSluzbe).toBool()) {
            mozna.append(polozka(i));
            jmena.append(QFileInfo(zaznamFotky(i).Soubor).fileName());
        }
    if (mozna.isEmpty())
        return true;
    const platform::Message otazka{journal_texts::otazkaMoznaNaSluzbe(jmena),
                                   journal_texts::kUpozorneni, platform::MessageIcon::Warning,
                                   platform::MessageButtons::YesNo};
    // A yes is for this run: they stay marked until the service's answer to
    // their new upload-done request tells, so a run that stops before them
    // asks again.
    if (seams_.messages.show(otazka) == platform::MessageAnswer::Yes)
        return true;
    const JournalBatch jedenZapis(*this);
    for (QListWidgetItem* p : mozna)
        OdeberFotku(VyberFotekSeznam->row(p));
    return pocetFotek() > 0;
}

bool THlavniForm::rozhodniOdeslane() {
    if (!rozhodniMozna()) {
        ZobrazKrok(KrokVyberFotek);
        return false;
    }
    const std::optional<qint32> album = vybraneIdAlba();
    journal::SentHistory* h = historie();
    if (!h || !album)
        return true;
    QList<QListWidgetItem*> odeslane;
    QDateTime naposledy;
    for (int i = 0; i < pocetFotek(); ++i) {
        const QByteArray otisk = polozka(i)->data(list_item_roles::kRoleOtisk).toByteArray();
        if (const std::optional<QDateTime> kdy = h->sentTo(otisk, *album)) {
            odeslane.append(polozka(i));
            if (!naposledy.isValid() || *kdy > naposledy)
                naposledy = *kdy;
        }
    }
    if (odeslane.isEmpty())
        return true;
    const platform::Message otazka{
        journal_texts::otazkaZnovu(
            int(odeslane.size()), PopsaniFotekAlbum->currentText(),
            QLocale::system().toString(naposledy.toLocalTime(), QLocale::ShortFormat)),
        journal_texts::kUpozorneni, platform::MessageIcon::Warning,
        platform::MessageButtons::YesNo};
    if (seams_.messages.show(otazka) == platform::MessageAnswer::Yes)
        return true;
    {
        const JournalBatch jedenZapis(*this);
        for (QListWidgetItem* p : odeslane)
            OdeberFotku(VyberFotekSeznam->row(p));
    }
    if (pocetFotek() > 0)
        return true;
    ZobrazKrok(KrokVyberFotek);
    return false;
}
