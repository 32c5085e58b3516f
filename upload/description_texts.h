#pragma once

#include "photos/photo_texts.h"
#include "upload/upload_requests.h"

#include <QString>
#include <QStringList>

// What the description request says of each photo: its name, its comment and
// the keywords sent, made from the photo's own texts and the describe step's
// choices for the whole batch, and the checks that refuse a description the
// service would not get as it stands. A photo without texts of its own is
// described byte for byte as before they existed.
namespace upload_requests {

// The describe step's choices, the same for every photo of a run.
struct BatchChoices {
    QString keywords; // the keywords edit as typed
    qint32 idKategorie = 0;
    qint32 idAlba = 0;
};

// The photo's own title, else the file name without its extension (nazevFotky).
QString photoName(const QString& soubor, const photos::PhotoTexts& own);
// The photo's own description, else empty.
QString photoComment(const photos::PhotoTexts& own);
// The batch's keywords as typed, then each of the photo's own keywords that
// is not among the keywords before it (trimmed, letter case ignored), in the
// photo's order, each after ", " (none before the first when the batch's
// text is empty).
QString keywordsSent(const QString& batchKeywords, const QStringList& ownKeywords);

// The description of one photo as the run sends it; idFotky is 0 until the
// service has confirmed the photo.
PhotoDescription describedAs(const QString& soubor, const photos::PhotoTexts& own,
                             const BatchChoices& batch);

// The longest description request (its path and query) the service is sent:
// common web servers refuse a request line of more than 8 KB.
inline constexpr qsizetype kMaxDescriptionBytes = 8000;

// Why the photo's description cannot go out as it stands, in the words shown
// to the user (naming the photo by its file name, and the field), or an empty
// text when it can: a text of the photo's own (its title, its description, a
// keyword of its own that is sent) with a character Windows-1250 lacks, which
// would reach the service as "?"; or a request longer than
// kMaxDescriptionBytes with the photo's identifier as long as one can be.
// Nothing is ever cut or changed to make it fit.
QString descriptionRefusal(const QString& soubor, const photos::PhotoTexts& own,
                           const BatchChoices& batch, const QString& sessid);

} // namespace upload_requests
