// The journal of the work under way: written on every change of the list and
// of each photo of a run, offered back at the next start after an unclean end,
// and removed by a clean one. Only descriptions go out again for photos the
// service already holds.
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

// The thumbnail of a photo sent before: a green disc with a white tick in its
// top right corner, drawn in the thumbnail's own device pixels.
QPixmap sOznacenim(const QPixmap& nahled) {
    QPixmap oznaceny = nahled;
    QPainter malir(&oznaceny);
    malir.setRenderHint(QPainter::Antialiasing);
    const qreal prumer = 26;
    const QRectF kruh(oznaceny.width() / oznaceny.devicePixelRatio() - prumer - 2, 2, prumer,
                      prumer);
    malir.setPen(QPen(Qt::white, 2));
    malir.setBrush(QColor(0x2e, 0x8b, 0x3a));
    malir.drawEllipse(kruh);
    QPainterPath fajfka;
    fajfka.moveTo(kruh.left() + 7, kruh.center().y() + 1);
    fajfka.lineTo(kruh.left() + 11.5, kruh.bottom() - 8);
    fajfka.lineTo(kruh.right() - 6.5, kruh.top() + 8);
    malir.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    malir.setBrush(Qt::NoBrush);
    malir.drawPath(fajfka);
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

THlavniForm::JournalBatch::JournalBatch(THlavniForm& okno) : okno_(okno) {
    ++okno_.odlozenyZapis_;
}

THlavniForm::JournalBatch::~JournalBatch() {
    if (--okno_.odlozenyZapis_ == 0 && std::exchange(okno_.zapisOdlozen_, false))
        okno_.zapisDenik();
}

journal::Snapshot THlavniForm::snimekDeniku() const {
    journal::Snapshot snimek;
    snimek.account = Stav.Prezdivka.isEmpty() ? ucetDeniku_ : Stav.Prezdivka;
    for (int i = 0; i < pocetFotek(); ++i) {
        const FotkaZaznam zaznam = zaznamFotky(i);
        journal::Photo fotka{zaznam.Soubor, zaznam.Otoceni, std::nullopt, false};
        const QVariant potvrzeni = polozka(i)->data(list_item_roles::kRolePotvrzeni);
        if (potvrzeni.isValid()) {
            fotka.confirmed = potvrzeni.value<journal::Description>();
            fotka.described = polozka(i)->data(list_item_roles::kRolePopsana).toBool();
        }
        snimek.photos.append(fotka);
    }
    snimek.due = dluznePopisy_;
    snimek.album = volbaBoxu(*PopsaniFotekAlbum);
    snimek.category = volbaBoxu(*PopsaniFotekKategorie);
    snimek.keywords = PopsaniFotekTagy->text();
    return snimek;
}

void THlavniForm::zapisDenik() {
    if (!denik_ || denikUkoncen_)
        return;
    if (odlozenyZapis_ > 0) {
        zapisOdlozen_ = true;
        return;
    }
    const journal::Snapshot snimek = snimekDeniku();
    // Nothing to send and no description due: nothing to restore either.
    if (snimek.isEmpty()) {
        denik_->remove();
        return;
    }
    QString chyba;
    if (!denik_->write(snimek, &chyba))
        ohlasNelzeUkladat(chyba);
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
    if (denik_ && !denikUkoncen_)
        denik_->remove();
    denikUkoncen_ = true;
}

// --- The run's photos -----------------------------------------------------------

void THlavniForm::fotkaPotvrzena(int index, const upload_requests::PhotoDescription& popis) {
    QListWidgetItem* p = polozka(index);
    if (!p)
        return;
    p->setData(list_item_roles::kRolePotvrzeni,
               QVariant::fromValue(journal::Description{popis.idFotky, popis.idAlba,
                                                        popis.idKategorie, popis.tagy}));
    // The history first: a kill before the journal has it leaves the photo
    // on the list at the next start, marked as sent, and "Dokončit" asks.
    if (historie_)
        historie_->record(p->data(list_item_roles::kRoleOtisk).toByteArray(), popis.idAlba,
                          QDateTime::currentDateTimeUtc());
    // Recorded before anything else goes out for the photo: a kill from here
    // on finds it held by the service.
    zapisDenik();
}

void THlavniForm::fotkaPopsana(int index) {
    if (QListWidgetItem* p = polozka(index)) {
        p->setData(list_item_roles::kRolePopsana, true);
        zapisDenik();
    }
}

// --- At the start ----------------------------------------------------------------

void THlavniForm::ObnovSeznam() {
    if (!denik_)
        return;
    const QString ucet = Stav.Prezdivka;
    // Without an account the journal cannot be told apart from another's.
    if (ucet.isEmpty()) {
        denik_.reset();
        return;
    }
    // While another program runs, its journal is its own: this one keeps
    // none, leaves that one alone, and says so.
    QString chyba;
    if (const journal::Journal::Claim zabrani = denik_->claim(&chyba);
        zabrani != journal::Journal::Claim::Taken) {
        denik_.reset();
        ohlasNelzeUkladat(zabrani == journal::Journal::Claim::HeldByAnotherProgram
                              ? journal_texts::kBeziJinaKopie
                              : chyba);
        return;
    }
    ucetDeniku_ = ucet;
    historie_ = std::make_unique<journal::SentHistory>(denik_->folder(), ucet);

    const journal::Found nalez = denik_->find(ucet);
    if (nalez.kind == journal::Found::Kind::SetAside) {
        seams_.messages.show({journal_texts::odlozeno(nalez, ucet), journal_texts::kUpozorneni,
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok});
        return;
    }
    if (nalez.kind != journal::Found::Kind::Restorable)
        return;
    const journal::RestorePlan plan = journal::planRestore(nalez.snapshot);
    if (plan.isEmpty()) {
        denik_->remove(); // every photo was sent and described
        return;
    }
    const platform::Message otazka{journal_texts::otazkaObnoveni(plan), journal_texts::kUpozorneni,
                                   platform::MessageIcon::Warning, platform::MessageButtons::YesNo};
    if (seams_.messages.show(otazka) != platform::MessageAnswer::Yes) {
        denik_->remove();
        return;
    }

    QStringList nevracene;
    {
        const JournalBatch jedenZapis(*this);
        dluznePopisy_ = plan.due;
        predvyber(*PopsaniFotekAlbum, nalez.snapshot.album);
        predvyber(*PopsaniFotekKategorie, nalez.snapshot.category);
        PopsaniFotekTagy->setText(nalez.snapshot.keywords);
        QList<photos::ListPreparation::Photo> fotky;
        for (const journal::Photo& fotka : plan.toList)
            fotky.append({fotka.path, fotka.turns});
        // Read as any photo added: the same loader and the same checks.
        nevracene = pridejFotkySOtocenim(fotky);
        zapisDenik();
    }
    if (!nevracene.isEmpty() && !seams_.application.quitRequested())
        seams_.messages.show({journal_texts::nevraceneFotky(nevracene), journal_texts::kUpozorneni,
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok});
    posliDluznePopisy();
}

// The descriptions of photos the service confirmed before the program ended,
// each the very request their run would have sent; one accepted leaves the
// journal at once.
bool THlavniForm::posliDluznePopisy() {
    if (dluznePopisy_.isEmpty())
        return true;
    if (!PrihlasUzivatele())
        return false;
    while (!dluznePopisy_.isEmpty() && !seams_.application.quitRequested()) {
        const journal::DueDescription& dluzny = dluznePopisy_.first();
        const upload_requests::PhotoDescription popis{
            dluzny.description.photoId, upload_requests::nazevFotky(dluzny.path),
            dluzny.description.keywords, dluzny.description.categoryId, dluzny.description.albumId};
        if (!posliJenPopis(*Klienti.HTTPuploadpopis, *this, seams_, Stav.Sessid, popis)) {
            zobrazChybu(journal_texts::popisyNeodeslany(int(dluznePopisy_.size())));
            return false;
        }
        dluznePopisy_.removeFirst();
        zapisDenik();
    }
    return dluznePopisy_.isEmpty();
}

// --- Sent before -------------------------------------------------------------------

void THlavniForm::oznacOdeslane() {
    const std::optional<qint32> album = vybraneIdAlba();
    for (int i = 0; i < pocetFotek(); ++i) {
        QListWidgetItem* p = polozka(i);
        const QByteArray otisk = p->data(list_item_roles::kRoleOtisk).toByteArray();
        std::optional<QDateTime> kdy;
        if (historie_ && !otisk.isEmpty())
            kdy = album ? historie_->sentTo(otisk, *album) : historie_->sentAnywhere(otisk);
        const QDateTime predtim = p->data(list_item_roles::kRoleOdeslano).toDateTime();
        if (!kdy && !predtim.isValid())
            continue;
        p->setData(list_item_roles::kRoleOdeslano, kdy ? QVariant(*kdy) : QVariant());
        p->setData(list_item_roles::kRoleDoAlba, album.has_value());
        const int nahled = p->data(list_item_roles::kRoleNahled).toInt();
        if (nahled >= 0 && nahled < VyberFotekNahledy.size())
            p->setIcon(kdy ? VyberFotekNahledy[nahled].mapped(sOznacenim).icon()
                           : VyberFotekNahledy[nahled].icon());
        p->setData(Qt::ToolTipRole, VyberFotekSeznamInfoTip(i));
        const FotkaZaznam zaznam = zaznamFotky(i);
        QString pristupny =
            QFileInfo(zaznam.Soubor).fileName() + QStringLiteral(", ") + zaznam.Rozmery;
        if (kdy)
            pristupny += QStringLiteral(", už odesláno");
        p->setData(Qt::AccessibleTextRole, pristupny);
    }
}

bool THlavniForm::rozhodniOdeslane() {
    const std::optional<qint32> album = vybraneIdAlba();
    if (!historie_ || !album)
        return true;
    QList<QListWidgetItem*> odeslane;
    QDateTime naposledy;
    for (int i = 0; i < pocetFotek(); ++i) {
        const QByteArray otisk = polozka(i)->data(list_item_roles::kRoleOtisk).toByteArray();
        if (const std::optional<QDateTime> kdy = historie_->sentTo(otisk, *album)) {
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
