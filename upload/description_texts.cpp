/*
 * Builds each photo's name, comment and keywords from its own texts, falling back to the file name
 * or the batch's text when its own is blank, and joins them into one description.
 * descriptionRefusal checks those same fields in turn and then the length of the request built
 * from them, returning the first refusal found.
 */
#include "upload/description_texts.h"

#include "core/windows1250.h"
#include "upload/upload_texts.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace upload_requests {
namespace {

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// The photo's own keywords that keywordsSent adds to the batch's, trimmed.
QStringList keywordsAdded(const QString& batchKeywords, const QStringList& ownKeywords) {
    QStringList present;
    // The batch text is split on commas and trimmed only to compare against; keywordsSent still
    // sends it exactly as typed.
    for (const QString& keyword : batchKeywords.split(u','))
        present.append(keyword.trimmed());
    QStringList added;
    for (const QString& keyword : ownKeywords) {
        const QString trimmed = keyword.trimmed();
        if (trimmed.isEmpty() || present.contains(trimmed, Qt::CaseInsensitive))
            continue;
        added.append(trimmed);
        // Adding each accepted keyword to present also drops later repeats within the photo's own
        // list: "Praha", "praha" sends only the first.
        present.append(trimmed);
    }
    return added;
}

} // namespace

QString photoName(const QString& soubor, const photos::PhotoTexts& own) {
    return isBlank(own.title) ? nazevFotky(soubor) : own.title;
}

QString photoComment(const photos::PhotoTexts& own) {
    return isBlank(own.description) ? QString() : own.description;
}

QString keywordsSent(const QString& batchKeywords, const QStringList& ownKeywords) {
    QString sent = batchKeywords;
    for (const QString& keyword : keywordsAdded(batchKeywords, ownKeywords)) {
        if (!sent.isEmpty())
            sent += u", ";
        sent += keyword;
    }
    return sent;
}

PhotoDescription describedAs(const QString& soubor, const photos::PhotoTexts& own,
                             const BatchChoices& batch) {
    PhotoDescription popis;
    popis.nazev = photoName(soubor, own);
    popis.tagy = keywordsSent(batch.keywords, own.keywords);
    popis.idKategorie = batch.idKategorie;
    popis.idAlba = batch.idAlba;
    popis.komentar = photoComment(own);
    return popis;
}

QString descriptionRefusal(const QString& soubor, const photos::PhotoTexts& own,
                           const BatchChoices& batch, const QString& sessid) {
    const QString fotka = QFileInfo(soubor).fileName();
    // A blank title is not checked, because photoName then sends the file name in its place.
    if (!isBlank(own.title) && !fitsWindows1250(own.title))
        return upload_texts::kNazevNelzePoslat.arg(fotka);
    if (!fitsWindows1250(photoComment(own)))
        return upload_texts::kPopisNelzePoslat.arg(fotka);
    // Only the keywords actually added are checked; an own keyword already in the batch text is
    // not sent again, so its characters do not matter.
    const QStringList added = keywordsAdded(batch.keywords, own.keywords);
    if (std::any_of(added.begin(), added.end(),
                    [](const QString& keyword) { return !fitsWindows1250(keyword); }))
        return upload_texts::kKlicovaSlovaNelzePoslat.arg(fotka);
    PhotoDescription popis = describedAs(soubor, own, batch);
    // The photo has no identifier from the service yet, so the length is measured with the widest
    // one; the result then holds whichever identifier comes.
    popis.idFotky = std::numeric_limits<qint32>::min(); // the widest identifier
    const qsizetype delka = cestaPopisu(sessid, popis).size();
    if (delka > kMaxDescriptionBytes)
        return upload_texts::kPopisPrilisDlouhy.arg(fotka).arg(delka).arg(kMaxDescriptionBytes);
    return {};
}

} // namespace upload_requests
